#include "tools/massprop-query/explain_query.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/read_transcript.h"
#include "query/answer_query.h"
#include "query/extract_value_text.h"
#include "query/kinds.h"
#include "query/scan_number.h"
#include "tools/massprop-query/script_output.h"

namespace {

// The result is cut at 511 characters, so text of open length must be appended outside. The
// longest piece passed in, a quoted number text of 79 bytes with each one escaped to four
// characters, takes 318 and fits. A std::string argument has to go through c_str(), since the
// varargs take no class objects.
std::string Format(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

std::string WhatKindAnswers(uint32_t kind) {
  const KindInfo* k = FindKind(kind);
  return k != nullptr ? k->answers : "always 0: no such kind";
}

// The bytes of number text kept, as the messages say it.
const std::string KEPT = std::to_string(NUMBER_TEXT_CAPACITY - 1) + " bytes kept";

// The order of the tests carries the meaning: a found control settles the matter, and each later
// test explains its absence only once the earlier causes are ruled out.
std::string Lookup(HWND hwndParent, const HistoryLookup& lookup) {
  if (lookup.history != nullptr) {
    if (lookup.outer == nullptr) {
      return Format("docked: bar %s, pane %s, history control %s",
                    HandleText(lookup.bar).c_str(), HandleText(lookup.pane).c_str(),
                    HandleText(lookup.history).c_str());
    }
    return Format(
        "floating: the host's \"Command\" window %s, bar %s, pane %s, history "
        "control %s",
        HandleText(lookup.outer).c_str(), HandleText(lookup.bar).c_str(),
        HandleText(lookup.pane).c_str(), HandleText(lookup.history).c_str());
  }
  // A null parent is no bad handle but a request to search the top-level windows, so it passes.
  // IsWindow is asked while the account is written, so a window closed since the query ends up
  // here too.
  if (hwndParent != nullptr && !IsWindow(hwndParent)) {
    return "none: the window names no window, so there is no host to follow";
  }
  // This has to precede the "none" texts: a walk cut short does not show that there is no such
  // window.
  if (lookup.spent) {
    return "unanswered: the walk over the top-level \"Command\" windows spent the call's "
           "time";
  }
  std::string where =
      hwndParent == nullptr ? "among the top-level windows" : "under the window";
  // A floating window was found, but the chain below it did not lead to a history control.
  if (lookup.outer != nullptr) {
    return Format("none: no history control in %s's floating \"Command\" window %s",
                  hwndParent == nullptr ? "the first host" : "the window's program",
                  HandleText(lookup.outer).c_str());
  }
  return "none: no \"Command\" bar with a history control " + where +
         ", and no floating \"Command\" window of " +
         (hwndParent == nullptr ? std::string("any program") : "the window's program");
}

std::string Read(const ReadReport& read, int32_t length) {
  if (read.reportedChars < 0) return "unanswered: the control did not answer in time";
  std::string how;
  switch (read.way) {
    case ReadReport::Way::kWhole:
      how = Format("whole, in one WM_GETTEXT: %d bytes", length);
      break;
    case ReadReport::Way::kNothing:
      how = "long history, but this kind needs no text: nothing read";
      break;
    case ReadReport::Way::kWholeCopy:
      // Over the cap no block is made: there is no copy to tell of, only why.
      if (read.copyBytes > HISTORY_COPY_LIMIT) {
        return "long history, not copied: a whole copy would take " +
               std::to_string(read.copyBytes) + " bytes, more than the " +
               std::to_string(HISTORY_COPY_LIMIT) + " (" +
               std::to_string(HISTORY_COPY_LIMIT >> 20) +
               " MiB) a call may take; the history counts as unanswered";
      }
      how = "long history, copied whole into a block of " + std::to_string(read.copyBytes) +
            Format(" bytes: its newest %d bytes", length);
      break;
  }
  if (read.grew)
    how += "; the text outgrew the copy's room meanwhile: its length asked again";
  switch (read.failure) {
    case ReadReport::Failure::kNone:
      break;
    case ReadReport::Failure::kGone:
      how += "; then the control went away before its text arrived: no text was read";
      break;
    case ReadReport::Failure::kContradicted:
      how +=
          "; then the control's counts contradicted themselves (a count past the buffer "
          "or below 0, or every buffer filled to its end): no text was read";
      break;
    case ReadReport::Failure::kTimedOut:
    case ReadReport::Failure::kNoCopy:
      how +=
          "; then a message went unanswered or the block could not be had: "
          "the history counts as empty";
      break;
  }
  return how;
}

// The number text as a person reads it: printable bytes as they are, others as \xHH.
std::string Quoted(const char* text) {
  std::string out = "\"";
  for (const char* p = text; *p != '\0'; ++p) {
    // Without the cast a byte such as 0xE9 would be negative where char is signed, and would print
    // as \xFFFFFFE9 instead of \xE9.
    const unsigned char c = static_cast<unsigned char>(*p);
    // The quote and the backslash are escaped as well, to \x22 and \x5C, so a quote inside the
    // text cannot be taken for its end.
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += Format("\\x%02X", c);
    }
  }
  return out + "\"";
}

struct LastError {
  DWORD code;
  const char* name;
  const char* meaning;
};

// Every code GetMassProp leaves, as the header and the reference give them; the figures
// in them are held to the limits by explain_query_test.
constexpr LastError kLastErrors[] = {
    {ERROR_SUCCESS, "ERROR_SUCCESS",
     "answered: the number after the label, or the kind's fixed value"},
    {ERROR_INVALID_PARAMETER, "ERROR_INVALID_PARAMETER", "no such kind"},
    {ERROR_INVALID_WINDOW_HANDLE, "ERROR_INVALID_WINDOW_HANDLE",
     "no window to look in, or no history control found"},
    {ERROR_TIMEOUT, "ERROR_TIMEOUT", "the host did not answer within the call's bound"},
    {ERROR_NOT_ENOUGH_MEMORY, "ERROR_NOT_ENOUGH_MEMORY",
     "the history could not be copied: past the cap, or no memory"},
    {ERROR_BAD_LENGTH, "ERROR_BAD_LENGTH",
     "the control's answers contradict themselves: a count past the buffer or below 0, "
     "or every buffer filled to its end"},
    {ERROR_NOT_FOUND, "ERROR_NOT_FOUND", "the kind's label is not in the text read"},
    {ERROR_INVALID_DATA, "ERROR_INVALID_DATA", "no number follows the label"},
    {ERROR_INSUFFICIENT_BUFFER, "ERROR_INSUFFICIENT_BUFFER",
     "the number after the label runs on past the 79 bytes kept"},
};

// The pointer leads into the constant table, so it and its strings stay valid for the whole run.
const LastError* FindLastError(DWORD code) {
  for (const LastError& e : kLastErrors) {
    if (e.code == code) return &e;
  }
  return nullptr;
}

}  // namespace

const char* LastErrorName(DWORD code) {
  const LastError* e = FindLastError(code);
  return e != nullptr ? e->name : "?";
}

const char* LastErrorMeaning(DWORD code) {
  const LastError* e = FindLastError(code);
  return e != nullptr ? e->meaning : nullptr;
}

bool SkippedANonSpace(const QueryTrace& trace) {
  return trace.skipped >= 0 && !IsNumberSpace(static_cast<char>(trace.skipped));
}

std::string ExplainQuery(HWND hwndParent, const char* how, uint32_t kind,
                         const QueryTrace& trace) {
  std::string out = Format("kind %u: %s\n", kind, WhatKindAnswers(kind).c_str());
  out += "  window:      " +
         (hwndParent == nullptr ? std::string("null") : HandleText(hwndParent)) + " (" +
         how + ")\n";
  out += "  lookup:      " + Lookup(hwndParent, trace.lookup) + "\n";
  if (trace.lookup.history != nullptr) {
    const LRESULT chars = trace.read.reportedChars;
    out += chars < 0 ? std::string("  length:      unanswered\n")
                     : Format("  length:      %ld characters\n", static_cast<long>(chars));
    out += "  read:        " + Read(trace.read, trace.length) + "\n";
    out += Format("  messages:    %d, %lu ms\n", trace.read.messages,
                  static_cast<unsigned long>(trace.read.milliseconds));
  }
  const char* label = LabelOfKind(kind);
  if (label != nullptr) {
    const bool read =
        trace.lookup.history != nullptr && trace.read.failure == ReadReport::Failure::kNone;
    out += trace.label >= 0 ? Format("  label:       \"%s\" last at byte %d of %d\n", label,
                                     trace.label, trace.length)
           : read
               ? Format("  label:       \"%s\" is not in the text read\n", label)
               : Format("  label:       \"%s\" not looked for: no text was read\n", label);
    if (SkippedANonSpace(trace)) {
      // Printable bytes as they are, others (a NUL too) as \xHH.
      const std::string byte =
          trace.skipped > 0x20 && trace.skipped < 0x7F
              ? std::string(1, static_cast<char>(trace.skipped))
              : Format("\\x%02X", static_cast<unsigned>(trace.skipped));
      out += Format(
          "  skipped:     the byte after \"%s\" is '%s', not a space: the number's first "
          "character was skipped\n",
          label, byte.c_str());
    }
    out += trace.lastParen >= 0 ? Format("  last \"(\":    at byte %d\n", trace.lastParen)
                                : std::string("  last \"(\":    none\n");
    const size_t n = std::strlen(trace.numberText);
    out += n > 0 ? Format("  number text: %s (%u bytes)\n",
                          Quoted(trace.numberText).c_str(), static_cast<unsigned>(n))
                 : std::string(trace.label >= 0
                                   ? "  number text: empty: nothing after the label, or a "
                                     "number that runs on past the " +
                                         KEPT + "\n"
                                   : "  number text: empty\n");
  }
  out += "  answer:      " + ShortestNumber(trace.answer) + "\n";
  out += Format("  last error:  %lu %s: %s\n", static_cast<unsigned long>(trace.lastError),
                LastErrorName(trace.lastError), LastErrorMeaning(trace.lastError));
  return out;
}
