/*
 * Looks for a popup menu by its window class, notes its items and answers it with a real mouse
 * click or EndMenu. The worker thread polls until a menu shows, the time runs out or the stop
 * event is set, and fills in what was seen for the owner to read after waiting for the thread.
 */
#include "support/menu_answerer.h"

#include "support/user_input.h"

namespace {

BOOL CALLBACK FindVisibleMenu(HWND window, LPARAM result) {
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpA(name, "#32768") != 0 || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(result) = window;
    return FALSE;
}

}  // namespace

HWND VisibleMenuWindow(DWORD threadId) {
    HWND found = nullptr;
    EnumThreadWindows(threadId, FindVisibleMenu, reinterpret_cast<LPARAM>(&found));
    return found;
}

void ClickAt(POINT point) {
    SetCursorPos(point.x, point.y);
    ClickLeft();
}

void MenuAnswerer::Answer() {
    HWND menuWindow = nullptr;
    const DWORD start = GetTickCount();
    while (!menuWindow && GetTickCount() - start < menuWaitMs) {
        // This wait is also the 10 ms pause between two looks.
        if (WaitForSingleObject(stop_, 10) == WAIT_OBJECT_0)
            return;
        menuWindow = VisibleMenuWindow(menuThread_);
    }
    if (!menuWindow)
        return;
    seen_.opened = true;
    DWORD_PTR menu = 0;
    // The timeout keeps a hung menu thread from holding this one. If the handle stays null,
    // GetMenuItemCount gives -1 and no items are recorded.
    SendMessageTimeoutA(menuWindow, MN_GETHMENU, 0, 0, SMTO_ABORTIFHUNG, menuWaitMs, &menu);
    seen_.menu = reinterpret_cast<HMENU>(menu);
    for (int position = 0; position < GetMenuItemCount(seen_.menu); ++position)
        seen_.checked.push_back((GetMenuState(seen_.menu, position, MF_BYPOSITION) & MF_CHECKED) != 0);
    RECT item;
    // A position without a rectangle, such as one past the last item, is treated like noChoice.
    // The click goes to the middle: edges 10 and 110 give 60.
    if (choice_ != noChoice && GetMenuItemRect(nullptr, seen_.menu, choice_, &item))
        ClickAt({(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    else
        EndMenu();
    const DWORD closing = GetTickCount();
    while (IsWindow(menuWindow) && IsWindowVisible(menuWindow) && GetTickCount() - closing < menuWaitMs) Sleep(10);
    if (IsWindow(menuWindow) && IsWindowVisible(menuWindow))
        EndMenu();
}
