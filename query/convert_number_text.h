#ifndef MASSPROP_QUERY_CONVERT_NUMBER_TEXT_H_
#define MASSPROP_QUERY_CONVERT_NUMBER_TEXT_H_

/// The number at the start of |numberText|, read up to its first zero byte and never past
/// NUMBER_TEXT_CAPACITY bytes: white space, an optional sign, decimal digits with at most
/// one ".", an optional exponent after "e", "E", "d" or "D". Correctly rounded; 0.0 when
/// no digit stands there; +-infinity on overflow. Independent of locale and of the
/// caller's floating-point mode.
double ConvertNumberText(const char* numberText);

#endif  // MASSPROP_QUERY_CONVERT_NUMBER_TEXT_H_
