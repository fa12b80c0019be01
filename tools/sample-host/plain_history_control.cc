#include "tools/sample-host/plain_history_control.h"

#include <cstring>

namespace {

// Each window's text lives in a std::string owned through GWLP_USERDATA.
std::string* TextOf(HWND hwnd) {
  return reinterpret_cast<std::string*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK PlainHistoryProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new std::string));
      break;
    case WM_NCDESTROY:
      delete TextOf(hwnd);
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      break;
    case WM_GETTEXTLENGTH: {
      const std::string* text = TextOf(hwnd);
      return text ? static_cast<LRESULT>(text->size()) : 0;
    }
    case WM_GETTEXT: {
      // As an edit control does: at most wParam - 1 bytes and a zero, answering the count
      // copied without the zero; a capacity of 0 copies nothing.
      const std::string* text = TextOf(hwnd);
      char* buffer = reinterpret_cast<char*>(lParam);
      if (!text || !buffer || wParam == 0) return 0;
      std::size_t count = text->size();
      if (count > wParam - 1) count = wParam - 1;
      std::memcpy(buffer, text->data(), count);
      buffer[count] = '\0';
      return static_cast<LRESULT>(count);
    }
    default:
      break;
  }
  // Everything else, the edit and line messages included, gets the default answer (0).
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

bool RegisterPlainHistoryClass(HINSTANCE instance) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PlainHistoryProc;
  wc.hInstance = instance;  // no CS_GLOBALCLASS: local classes win over global ones
  wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "RichEdit20W";
  return RegisterClassA(&wc) != 0;
}

void SetPlainHistoryText(HWND hwnd, const std::string& text) {
  std::string* stored = TextOf(hwnd);
  if (!stored) return;
  *stored = text;
  InvalidateRect(hwnd, nullptr, TRUE);
}
