#ifndef MASSPROP_TESTING_WINDOWS_SAMPLE_HISTORIES_H_
#define MASSPROP_TESTING_WINDOWS_SAMPLE_HISTORIES_H_

/// Two rounds of results, of which only the newest may answer: 12.75, -3.5 and 250 for
/// kinds 1, 2 and 4. The last "(" ends every number text, so each answer is the number
/// right after its label.
extern const char TWO_ROUND_HISTORY[];

#endif  // MASSPROP_TESTING_WINDOWS_SAMPLE_HISTORIES_H_
