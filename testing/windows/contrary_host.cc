/*
 * Builds windows whose history control answers the two text messages from scripted text, either
 * truthfully or in one chosen contradictory way. The makers register the classes, create bar, pane
 * and history in turn, then attach the script to the history: a behaviour number in its user data,
 * or a text pointer in a window property. Both window procedures hand their messages to one
 * template, which reads that state back each time and leaves what it does not answer to default
 * handling.
 */
#include "testing/windows/contrary_host.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "host/window_names.h"

namespace {

constexpr char FRAME_CLASS[] = "MassPropContraryFrame";
constexpr char PLAIN_CLASS[] = "MassPropContraryPlain";  // the bar, the pane, the outer

const std::string& TextOf(Contrary behaviour) {
  static const std::string answer = "Command: massprop\r\nArea = 12.5 (";
  static const std::string longer = std::string(10000, '-') + "\r\n" + answer;
  // The explicit size of 6 keeps the zero byte; built from the pointer alone, the string would end
  // at "old (".
  static const std::string zeroInside = std::string("old (\0", 6) + answer;
  static const std::string before = "Area = 1 (";
  switch (behaviour) {
    case Contrary::kReportsZero:
    case Contrary::kReportsOne:
      return longer;
    case Contrary::kZeroByteInside:
      return zeroInside;
    case Contrary::kPrintsBetween:
      return before;
    default:
      return answer;
  }
}

// The text a history of its own holds, for the message-only bar and the floating host.
const std::string* OwnText(HWND hwnd) {
  // Null unless the property was set. It holds a bare pointer, so the string must outlive the
  // window, as the function-local statics that are passed do.
  return reinterpret_cast<const std::string*>(GetPropA(hwnd, "MassPropText"));
}

template <typename Char>
LRESULT Answer(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  const std::string* own = OwnText(hwnd);
  // User data is zero until the maker sets it, so messages sent during creation are answered as
  // kAnswers.
  const auto behaviour = static_cast<Contrary>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  // What a control that prints between the messages holds once it has printed.
  static const std::string printed = "Area = 1 (\r\nArea = 12.5 (";
  const bool hasPrinted = GetPropA(hwnd, "MassPropPrinted") != nullptr;
  // A text of its own takes precedence, and the later checks on |own| keep the contrary behaviours
  // away from such a control.
  const std::string& text = own != nullptr ? *own
                            : hasPrinted   ? printed
                                           : TextOf(behaviour);
  const LRESULT length = static_cast<LRESULT>(text.size());
  if (msg == WM_GETTEXTLENGTH) {
    if (own != nullptr) return length;
    switch (behaviour) {
      case Contrary::kPrintsBetween:
        // |text| was chosen before this mark is set, so the answer is still the 10 characters of
        // "Area = 1 ("; the WM_GETTEXT that follows finds the mark and copies from the 25
        // characters of |printed|.
        SetPropA(hwnd, "MassPropPrinted", reinterpret_cast<HANDLE>(uintptr_t{1}));
        return length;
      case Contrary::kReportsZero:
        return 0;
      case Contrary::kReportsOne:
        return 1;
      case Contrary::kGoesOnLength:
        // Only the thread that created a window may destroy it; its window procedure runs on that
        // thread, even for another thread's send.
        DestroyWindow(hwnd);
        return 0;
      default:
        return length;
    }
  }
  // A buffer of no characters goes to the default procedure, which also keeps |wParam| - 1 below
  // from wrapping round.
  if (msg != WM_GETTEXT || wParam == 0) {
    *handled = false;
    return 0;
  }
  Char* buffer = reinterpret_cast<Char*>(lParam);
  if (own == nullptr && behaviour == Contrary::kGoesBeforeText) {
    DestroyWindow(hwnd);
    return 0;
  }
  if (own == nullptr && behaviour == Contrary::kFillsEveryBuffer) {
    for (WPARAM i = 0; i + 1 < wParam; ++i) buffer[i] = Char('-');
    buffer[wParam - 1] = Char(0);
    return static_cast<LRESULT>(wParam - 1);
  }
  // One place is kept for the terminator: with |wParam| 8 and the 13 characters of "Area = 12.5
  // (", 7 are copied, buffer[7] becomes zero and the count is 7.
  const size_t n = std::min<size_t>(text.size(), wParam - 1);
  for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<Char>(text[i]);
  buffer[n] = Char(0);
  if (own != nullptr) return static_cast<LRESULT>(n);
  switch (behaviour) {
    case Contrary::kGoesAfterText:
      DestroyWindow(hwnd);
      return static_cast<LRESULT>(n);
    case Contrary::kCountPastBuffer:
      // The text itself stays within the buffer and only the count is false: 18 for a buffer of 8.
      return static_cast<LRESULT>(wParam) + 10;
    case Contrary::kNegativeCount:
      return -1;
    default:
      return static_cast<LRESULT>(n);
  }
}

LRESULT CALLBACK UnicodeHistoryProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  bool handled = false;
  const LRESULT answer = Answer<wchar_t>(hwnd, msg, wParam, lParam, &handled);
  return handled ? answer : DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK AnsiHistoryProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  bool handled = false;
  const LRESULT answer = Answer<char>(hwnd, msg, wParam, lParam, &handled);
  return handled ? answer : DefWindowProcA(hwnd, msg, wParam, lParam);
}

void RegisterClasses() {
  WNDCLASSA plain = {};
  plain.lpfnWndProc = DefWindowProcA;
  plain.hInstance = GetModuleHandleA(nullptr);
  for (const char* name :
       {FRAME_CLASS, PLAIN_CLASS, HOST_BAR_CLASS, HOST_PANE_CLASS, HOST_OUTER_CLASS}) {
    plain.lpszClassName = name;
    RegisterClassA(&plain);  // fails harmlessly once registered
  }
  WNDCLASSW history = {};
  history.lpfnWndProc = UnicodeHistoryProc;
  history.hInstance = GetModuleHandleA(nullptr);
  history.lpszClassName = L"RichEdit20W";
  RegisterClassW(&history);
}

HWND Child(HWND parent, const char* className, const char* title) {
  // A message-only window is made without WS_CHILD; under any other parent the window is a true
  // child.
  return CreateWindowExA(0, className, title, parent == HWND_MESSAGE ? 0 : WS_CHILD, 0, 0,
                         0, 0, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// Bar, pane and history below |parent|; the history's handle.
HWND BarBelow(HWND parent) {
  const HWND bar = Child(parent, HOST_BAR_CLASS, HOST_COMMAND_TITLE);
  const HWND pane = Child(bar, HOST_PANE_CLASS, HOST_COMMAND_TITLE);
  // A failure higher up reaches this result, since a WS_CHILD window cannot be created under a
  // null parent; callers need test only the history.
  return CreateWindowExW(0, L"RichEdit20W", L"", WS_CHILD, 0, 0, 0, 0, pane, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

const char* ContraryName(Contrary behaviour) {
  switch (behaviour) {
    case Contrary::kAnswers:
      return "answers";
    case Contrary::kReportsZero:
      return "reports 0 for 10,000 characters";
    case Contrary::kReportsOne:
      return "reports 1 for 10,000 characters";
    case Contrary::kGoesOnLength:
      return "goes away when asked its length";
    case Contrary::kGoesBeforeText:
      return "goes away after its length, before its text";
    case Contrary::kGoesAfterText:
      return "goes away once its text is written";
    case Contrary::kCountPastBuffer:
      return "a count past the buffer";
    case Contrary::kNegativeCount:
      return "a negative count";
    case Contrary::kFillsEveryBuffer:
      return "every buffer filled to its end";
    case Contrary::kZeroByteInside:
      return "text after a zero byte, within the count";
    case Contrary::kPrintsBetween:
      return "prints between its length and its text";
  }
  return "?";
}

void ContraryTitle(DWORD processId, Contrary behaviour, bool unicode, char (&title)[64]) {
  // The longest result, with a ten-digit process id and a two-digit behaviour, is 29 characters
  // and fits. Process 1234 with kGoesOnLength and |unicode| gives "Contrary host 1234 3 W".
  std::snprintf(title, sizeof title, "Contrary host %lu %d %s",
                static_cast<unsigned long>(processId), static_cast<int>(behaviour),
                unicode ? "W" : "A");
}

HWND MakeContraryHost(Contrary behaviour, bool unicode) {
  RegisterClasses();
  char title[64];
  ContraryTitle(GetCurrentProcessId(), behaviour, unicode, title);
  const HWND frame =
      CreateWindowExA(0, FRAME_CLASS, title, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                      nullptr, GetModuleHandleA(nullptr), nullptr);
  if (frame == nullptr) return nullptr;
  const HWND history = BarBelow(frame);
  if (history == nullptr) return nullptr;
  SetWindowLongPtrA(history, GWLP_USERDATA, static_cast<LONG_PTR>(behaviour));
  // Replaced through the 8-bit function, the procedure is an ANSI one: the window system
  // converts every text message for it.
  if (!unicode) {
    SetWindowLongPtrA(history, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AnsiHistoryProc));
  }
  return frame;
}

HWND MakeMessageOnlyBarAndFloatingHost() {
  RegisterClasses();
  static const std::string messageOnlyText = "Area = 33.5 (";
  static const std::string floatingText = "Area = 44.5 (";
  const HWND messageOnly = BarBelow(HWND_MESSAGE);
  if (messageOnly == nullptr) return nullptr;
  // The cast only satisfies the HANDLE parameter; the text is read through a const pointer and
  // never written.
  SetPropA(messageOnly, "MassPropText", const_cast<std::string*>(&messageOnlyText));
  const HWND frame =
      CreateWindowExA(0, FRAME_CLASS, "Floating contrary host", WS_OVERLAPPEDWINDOW, 0, 0,
                      200, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  // Without WS_CHILD the frame becomes this window's owner, not its parent, so it stays top-level
  // yet is destroyed along with the frame.
  const HWND outer =
      CreateWindowExA(0, HOST_OUTER_CLASS, HOST_COMMAND_TITLE, WS_OVERLAPPED, 0, 0, 200,
                      100, frame, nullptr, GetModuleHandleA(nullptr), nullptr);
  const HWND floating = BarBelow(outer);
  if (floating == nullptr) return nullptr;
  SetPropA(floating, "MassPropText", const_cast<std::string*>(&floatingText));
  return frame;
}
