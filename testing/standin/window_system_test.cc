// The stand-in answers line and text messages as Wine's RichEdit20W was seen to answer
// them; the long-history tests are only as good as this likeness.
#include "testing/standin/window_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

class WindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { standin::Reset(); }

  HWND Control(const std::string& text, DWORD processId = standin::kCallerProcess) {
    const HWND hwnd = standin::AddWindow(nullptr, "RichEdit20W", "", processId,
                                         standin::kCallerThread + 1);
    standin::SetText(hwnd, text);
    return hwnd;
  }
};

LRESULT Send(HWND hwnd, UINT msg, LRESULT wParam) {
  return SendMessageA(hwnd, msg, static_cast<WPARAM>(wParam), 0);
}

// EM_GETLINE of |line| with |size| in the first WORD; the buffer's first bytes as they
// came back (size + 2, at least 8), bytes never written shown as '.', and the answer.
std::string GetLine(HWND hwnd, LRESULT line, WORD size, LRESULT* answer) {
  std::vector<char> buffer(80, '.');
  std::memcpy(buffer.data(), &size, sizeof size);
  *answer = SendMessageA(hwnd, EM_GETLINE, static_cast<WPARAM>(line),
                         reinterpret_cast<LPARAM>(buffer.data()));
  return std::string(buffer.data(), std::max<size_t>(8, static_cast<size_t>(size) + 2));
}

TEST_F(WindowSystemTest, LinesAnswerAsWinesRichEditDoes) {
  const HWND hwnd = Control("abc\r\ndefg\r\n\r\nxy");
  EXPECT_EQ(Send(hwnd, WM_GETTEXTLENGTH, 0), 15);
  EXPECT_EQ(Send(hwnd, EM_GETLINECOUNT, 0), 4);
  struct Row {
    LRESULT line, index, length;
  };
  for (const Row& row : {Row{0, 0, 3}, Row{1, 4, 4}, Row{2, 9, 0}, Row{3, 10, 2}}) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(Send(hwnd, EM_LINEINDEX, row.line), row.index);
    EXPECT_EQ(Send(hwnd, EM_LINELENGTH, row.index), row.length);
    EXPECT_EQ(Send(hwnd, EM_LINEFROMCHAR, row.index), row.line);
  }
  EXPECT_EQ(Send(hwnd, EM_LINEINDEX, 4), -1);
  EXPECT_EQ(Send(hwnd, EM_LINEINDEX, -1), 0);     // the caret's line
  EXPECT_EQ(Send(hwnd, EM_LINELENGTH, 3), 3);     // a break's index belongs to its line
  EXPECT_EQ(Send(hwnd, EM_LINELENGTH, 1000), 0);  // beyond the text
  EXPECT_EQ(Send(hwnd, EM_LINEFROMCHAR, 1000), 4);
}

TEST_F(WindowSystemTest, GetLineAddsTheParagraphMarkAndAZeroWhereTheSizeAllows) {
  const HWND hwnd = Control("abc\r\ndefg\r\n\r\nxy");
  struct Row {
    LRESULT line;
    WORD size;
    std::string buffer;
    LRESULT answer;
  };
  const Row rows[] = {
      {0, 40, std::string("abc\r\0...", 8), 4},
      {0, 4, "abc\r....", 4},
      {0, 3, "abc.....", 3},
      {0, 1, std::string("a\0......", 8), 1},  // the size's high byte stays
      {0, 0, std::string("\0\0......", 8), 0},
      {2, 5, std::string("\r\0......", 8), 1},
      {3, 5, std::string("xy\r\0....", 8), 3},  // the last line ends in a CR too
      {4, 5, std::string("\x05\0......", 8), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line << " size " << row.size);
    LRESULT answer = 0;
    EXPECT_EQ(GetLine(hwnd, row.line, row.size, &answer).substr(0, 8), row.buffer);
    EXPECT_EQ(answer, row.answer);
  }
}

TEST_F(WindowSystemTest, EmptyTextHasOneLineAndAFinalBreakAddsAnEmptyOne) {
  EXPECT_EQ(Send(Control(""), EM_GETLINECOUNT, 0), 1);
  const HWND hwnd = Control("abc\r\n");
  EXPECT_EQ(Send(hwnd, EM_GETLINECOUNT, 0), 2);
  EXPECT_EQ(Send(hwnd, EM_LINEINDEX, 1), 4);
  EXPECT_EQ(Send(hwnd, EM_LINELENGTH, 4), 0);
}

TEST_F(WindowSystemTest, WrappedLinesHaveNoBreakBetweenThem) {
  const HWND hwnd = Control("the quick brown fox\r\nend");
  standin::BehaviourOf(hwnd).wrapWidth = 8;
  EXPECT_EQ(Send(hwnd, EM_GETLINECOUNT, 0), 4);
  EXPECT_EQ(Send(hwnd, EM_LINEINDEX, 1), 8);
  EXPECT_EQ(Send(hwnd, EM_LINEINDEX, 2), 16);
  EXPECT_EQ(Send(hwnd, EM_LINELENGTH, 16), 3);
  EXPECT_EQ(Send(hwnd, EM_LINEINDEX, 3), 20);
  LRESULT answer = 0;
  EXPECT_EQ(GetLine(hwnd, 1, 20, &answer).substr(0, 9), std::string("k brown \0", 9));
  EXPECT_EQ(answer, 8);
}

TEST_F(WindowSystemTest, GetLineFromAnotherProcessBringsOnlyHalfTheSizeRight) {
  const HWND hwnd = Control("the quick brown \r\nx", standin::kHostProcess);
  LRESULT answer = 0;
  EXPECT_EQ(GetLine(hwnd, 0, 16, &answer), "the quic########..");
  EXPECT_EQ(answer, 16);
  EXPECT_EQ(GetLine(hwnd, 0, 32, &answer).substr(0, 18),
            std::string("the quick brown #\0", 18));
}

// As user32 keeps them, class names match whatever the case of their letters; a title
// is held to the text it was given here.
TEST_F(WindowSystemTest, ClassNamesMatchInEitherCase) {
  const HWND frame = standin::AddWindow(nullptr, "Frame", "Drawing");
  const HWND history = standin::AddWindow(frame, "RichEdit20W", "");
  for (const char* name : {"RichEdit20W", "RICHEDIT20W", "richedit20w"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FindWindowExA(frame, nullptr, name, nullptr), history);
  }
  EXPECT_EQ(FindWindowA("FRAME", "Drawing"), frame);
  EXPECT_EQ(FindWindowExA(frame, nullptr, "RichEdit20", nullptr), nullptr);
  EXPECT_EQ(FindWindowExA(frame, nullptr, "RichEdit20WX", nullptr), nullptr);
}

// A walk over the top-level windows goes on from the window after the one given, as user32
// does, rather than from the first each time: every window is looked at once or so. It
// fails for a window that is not a child of the parent searched.
TEST_F(WindowSystemTest, FindWindowExGoesOnAfterTheWindowGiven) {
  constexpr int COUNT = 10000;
  std::vector<HWND> made;
  for (int i = 0; i < COUNT; ++i) {
    made.push_back(standin::AddWindow(nullptr, i % 2 == 0 ? "Even" : "Odd", ""));
  }
  const HWND child = standin::AddWindow(made[0], "Even", "");
  std::vector<HWND> found;
  for (HWND hwnd = FindWindowExA(nullptr, nullptr, "Even", nullptr); hwnd != nullptr;
       hwnd = FindWindowExA(nullptr, hwnd, "Even", nullptr)) {
    found.push_back(hwnd);
  }
  ASSERT_EQ(found.size(), static_cast<size_t>(COUNT / 2));
  for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i], made[2 * i]);
  EXPECT_LE(standin::WindowsExamined(), static_cast<size_t>(2 * (COUNT + 1)));
  EXPECT_EQ(FindWindowExA(nullptr, child, "Even", nullptr), nullptr);
  EXPECT_EQ(FindWindowExA(made[0], made[1], "Even", nullptr), nullptr);
  EXPECT_EQ(FindWindowExA(made[0], nullptr, "Even", nullptr), child);
}

}  // namespace
