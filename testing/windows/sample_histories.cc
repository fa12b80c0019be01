/*
 * Repeats the same labels with different numbers, so 10.5, 1.25 or 100 reveals an answer from the
 * older round.
 */
#include "testing/windows/sample_histories.h"

const char TWO_ROUND_HISTORY[] =
    "Command: MASSPROP\r\n"
    "Area = 10.5, Perimeter = 13.0 (first)\r\n"
    "Area Centroid = 1.25,2.5 (first)\r\n"
    "Volume = 100 (first)\r\n"
    "Command: MASSPROP\r\n"
    "Area = 12.75, Perimeter = 14.0 (newest)\r\n"
    "Area Centroid = -3.5,4.0 (newest)\r\n"
    "Volume = 2.5E+02 (newest)\r\n"
    "Command: ";
