// The creation record of a saver window: what CreateWindowExA is given for a window mode, shared by every entry
// style, and the record the callback and message styles hand to the program.
#pragma once

#include <windows.h>

#include "framework/saver_create_param.h"

// Fills the record for a saver window of the mode (the parent is used by previews only) and class: caption,
// styles, position and size, programInstance, and a new SaverCreateParam in lpCreateParams.
void FillCreationRecord(CREATESTRUCTA* record, INT32 windowMode, HWND parent, const char* className);
// CreateWindowExA with the record's values, the record's lpCreateParams as the creation parameter.
HWND CreateFromRecord(const CREATESTRUCTA& record);

// A record handed to the program, which may make the window from it or not. The SaverCreateParam it carries is
// freed by DefSaverProc at the WM_CREATE of a window made from it; if no such window took it by the time the
// record ends (the creation failed, the program made a window of its own kind, or it ignored the record), the
// record frees it.
class OwnedCreationRecord {
public:
    OwnedCreationRecord(INT32 windowMode, HWND parent, const char* className);
    ~OwnedCreationRecord();
    OwnedCreationRecord(const OwnedCreationRecord&) = delete;
    OwnedCreationRecord& operator=(const OwnedCreationRecord&) = delete;

    CREATESTRUCTA* Get() { return &record_; }
    // Told by DefSaverProc before it frees a creation parameter, so that no record frees it a second time.
    static void NoteTaken(const void* param);

private:
    CREATESTRUCTA record_ = {};
    SaverCreateParam* param_;  // ours until a saver window takes it; none once taken
    // A program may make one saver window while it is answering for another, so the records alive form a stack.
    OwnedCreationRecord* outer_;
    static OwnedCreationRecord* innermost_;
};
