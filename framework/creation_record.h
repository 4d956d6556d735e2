// The creation record of a saver window: what CreateWindowExA is given for a window mode, shared by every entry
// style, and the record the callback and message styles hand to the program.
#pragma once

#include <windows.h>

#include "framework/saver_create_param.h"

// Fills the record for a saver window of the mode (the parent is used by previews only) and class: caption,
// styles, position and size, programInstance, and a new SaverCreateParam in lpCreateParams. DefSaverProc frees
// only the parameters of live OwnedCreationRecords: a record filled here alone leaves its parameter to the caller.
void FillCreationRecord(CREATESTRUCTA* record, INT32 windowMode, HWND parent, const char* className);
// CreateWindowExA with the record's values, the record's lpCreateParams as the creation parameter.
HWND CreateFromRecord(const CREATESTRUCTA& record);

// A record the framework makes a saver window from, or hands to the program, which may make the window from it or
// not. The SaverCreateParam it carries is freed by DefSaverProc at the WM_CREATE of a window made from it; if no
// such window took it by the time the record ends (the creation failed, the program made a window of its own kind,
// or it ignored the record), the record frees it. The live records are the only parameters the framework frees:
// any other creation parameter belongs to whoever made the window.
class OwnedCreationRecord {
public:
    OwnedCreationRecord(INT32 windowMode, HWND parent, const char* className);
    ~OwnedCreationRecord();
    OwnedCreationRecord(const OwnedCreationRecord&) = delete;
    OwnedCreationRecord& operator=(const OwnedCreationRecord&) = delete;

    CREATESTRUCTA* Get() { return &record_; }
    // Asked by DefSaverProc at WM_CREATE: true when the parameter is one a live record still holds, which is
    // then the caller's to free (no record frees it again); false for anything else, which is left alone.
    static bool Take(const void* param);

private:
    CREATESTRUCTA record_ = {};
    SaverCreateParam* param_;  // ours until a saver window takes it; none once taken
    // A program may make one saver window while it is answering for another, so the records alive form a stack.
    OwnedCreationRecord* outer_;
    static OwnedCreationRecord* innermost_;
};
