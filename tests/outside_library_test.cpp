/*
 * Plants copies of one DLL in folders that a Windows library search may visit and checks which
 * copy, if any, LoadOutsideLibrary loads. The fixture creates two temporary folders, makes one the
 * current directory and adds the other to the search; each test then plants copies by a bit mask.
 * Both settings belong to the whole process, so they are put back after each test.
 */
#include "framework/outside_library.h"
#include "support/process_runner.h"
#include "support/veltrix_test.h"

#include <string>
#include <vector>

namespace {

// Bit i stands for folders[i] in the fixture, so the masks combine with |: programFolder is 4, 1
// << 2, and means folders[2].
enum Place : unsigned { currentDirectory = 1, searchPath = 2, programFolder = 4, systemFolder = 8 };

std::string FolderOf(const std::string& path) {
    return path.substr(0, path.find_last_of("\\/"));
}

// A null module gives the path of the running executable, from which the fixture derives the
// program folder.
std::string ModulePath(HMODULE module) {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(module, path, sizeof path);
    return path;
}

// Newer than the product's platform; only the tests use it, to add a folder to the library search.
void AimLibrarySearch(const char* path) {
    using SetDllDirectoryEntry = BOOL(WINAPI*)(LPCSTR);
    // Looked up at run time, so the tests still start where kernel32 lacks this entry; the search
    // is then left as it was.
    auto setDllDirectory = reinterpret_cast<SetDllDirectoryEntry>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDllDirectoryA")));
    if (setDllDirectory)
        setDllDirectory(path);
}

// Copies of one library under a name of this process's own, planted in any of the four places.
class OutsideLibraryLoad : public VeltrixTest {
protected:
    void SetUp() override {
        fileName = "veltrix-outside-" + std::to_string(GetCurrentProcessId()) + ".dll";
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        const std::string base = std::string(temp) + "veltrix-outside-" + std::to_string(GetCurrentProcessId());
        folders[0] = base + "-current";
        folders[1] = base + "-search";
        folders[2] = FolderOf(ModulePath(nullptr));
        char system[MAX_PATH];
        GetSystemDirectoryA(system, sizeof system);
        folders[3] = system;
        CreateDirectoryA(folders[0].c_str(), nullptr);
        CreateDirectoryA(folders[1].c_str(), nullptr);
        // Must be read before the next call changes it, as TearDown returns to this directory.
        GetCurrentDirectoryA(sizeof savedDirectory, savedDirectory);
        SetCurrentDirectoryA(folders[0].c_str());
        AimLibrarySearch(folders[1].c_str());
    }
    void TearDown() override {
        // Null drops the added folder and restores the default search order.
        AimLibrarySearch(nullptr);
        // Windows does not remove a directory that is a process's current one, nor one that still
        // holds files, so leaving it and deleting the copies come before the removals.
        SetCurrentDirectoryA(savedDirectory);
        RemoveCopies();
        RemoveDirectoryA(folders[0].c_str());
        RemoveDirectoryA(folders[1].c_str());
        VeltrixTest::TearDown();
    }
    void Plant(unsigned places) {
        for (int i = 0; i < 4; ++i) {
            if (places & (1u << i)) {
                ASSERT_TRUE(CopyFileA(StandinPath("PASSWORD.CPL").c_str(), CopyIn(i).c_str(), FALSE)) << CopyIn(i);
            }
        }
    }
    // Tries all four places whatever was planted; where there is no copy the delete merely fails,
    // and the result is ignored.
    void RemoveCopies() {
        for (int i = 0; i < 4; ++i) DeleteFileA(CopyIn(i).c_str());
    }
    std::string CopyIn(int folder) const { return folders[folder] + "\\" + fileName; }

    std::string fileName;
    std::string folders[4];  // in the order of the places' bits
    char savedDirectory[MAX_PATH] = "";
};

struct LoadCase {
    const char* name;
    unsigned planted;
    int loadedFrom;  // index of the folder, -1: not loaded at all
};

TEST_F(OutsideLibraryLoad, OnlyTheProgramFolderThenTheSystemFolder) {
    const LoadCase cases[] = {
        {"current directory only", currentDirectory, -1},
        {"search path only", searchPath, -1},
        {"current directory and search path", currentDirectory | searchPath, -1},
        {"beside the program", programFolder, 2},
        {"system folder", systemFolder, 3},
        {"beside the program and in the system folder", programFolder | systemFolder, 2},
        {"everywhere", currentDirectory | searchPath | programFolder | systemFolder, 2},
        {"system folder and current directory", systemFolder | currentDirectory, 3},
    };
    for (const LoadCase& test : cases) {
        SCOPED_TRACE(test.name);
        Plant(test.planted);
        HMODULE library = LoadOutsideLibrary(fileName.c_str());
        if (test.loadedFrom < 0) {
            EXPECT_EQ(library, nullptr);
            // Looks the name up among the loaded modules, so a copy that was loaded but not
            // returned would show too.
            EXPECT_EQ(GetModuleHandleA(fileName.c_str()), nullptr) << "nothing of that name is in the process";
        } else {
            ASSERT_NE(library, nullptr);
            // Compared without regard to case, since Windows may report the same path in different
            // case.
            EXPECT_EQ(lstrcmpiA(ModulePath(library).c_str(), CopyIn(test.loadedFrom).c_str()), 0)
                << ModulePath(library);
            // A loaded DLL's file can't be deleted, and a module left loaded could answer for the
            // next case's name.
            FreeLibrary(library);
        }
        RemoveCopies();
    }
}

TEST_F(OutsideLibraryLoad, ANameWithAFolderInItLoadsNothing) {
    // Copies lie where these names could lead, so a null result comes from the form of the name
    // and not from a missing file.
    Plant(currentDirectory | programFolder);
    for (const std::string& name : {".\\" + fileName, "./" + fileName, CopyIn(2), "Z:" + fileName, std::string()}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LoadOutsideLibrary(name.c_str()), nullptr);
    }
    EXPECT_EQ(LoadOutsideLibrary(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA(fileName.c_str()), nullptr);
}

TEST_F(OutsideLibraryLoad, TheHolderGivesEntriesAndReleasesTheLibraryAtTheEndOfItsScope) {
    Plant(programFolder);
    {
        OutsideLibrary library(fileName.c_str());
        ASSERT_TRUE(library);
        EXPECT_NE(library.Entry("VerifyScreenSavePwd"), nullptr);
        EXPECT_EQ(library.Entry("NoSuchEntry"), nullptr);
        EXPECT_EQ(GetModuleHandleA(fileName.c_str()), library.get());
    }
    // Leaving the block released the only reference, so the module is gone from the process.
    EXPECT_EQ(GetModuleHandleA(fileName.c_str()), nullptr);
    // A failed load leaves a holder that tests false and gives null for an entry the real library
    // has.
    OutsideLibrary missing(("missing-" + fileName).c_str());
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.Entry("VerifyScreenSavePwd"), nullptr);
}

}  // namespace
