#pragma once
// QtTest's QTRY_* give up after 5 s, which a machine whose every core is busy can need for a
// step that takes milliseconds when idle. A wait that ends early when its condition holds costs
// nothing more when it is longer, so the tests wait up to 30 s for what they expect.
#include <QtTest>

#define SKYVANE_PATIENT_WAIT 30000
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#undef QTRY_COMPARE_EQ
#undef QTRY_COMPARE_NE
#undef QTRY_COMPARE_LT
#undef QTRY_COMPARE_LE
#undef QTRY_COMPARE_GT
#undef QTRY_COMPARE_GE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, SKYVANE_PATIENT_WAIT)
#define QTRY_VERIFY2(expr, message) QTRY_VERIFY2_WITH_TIMEOUT(expr, message, SKYVANE_PATIENT_WAIT)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, SKYVANE_PATIENT_WAIT)
#define QTRY_COMPARE_EQ(left, right) QTRY_COMPARE_EQ_WITH_TIMEOUT(left, right, SKYVANE_PATIENT_WAIT)
#define QTRY_COMPARE_NE(left, right) QTRY_COMPARE_NE_WITH_TIMEOUT(left, right, SKYVANE_PATIENT_WAIT)
#define QTRY_COMPARE_LT(left, right) QTRY_COMPARE_LT_WITH_TIMEOUT(left, right, SKYVANE_PATIENT_WAIT)
#define QTRY_COMPARE_LE(left, right) QTRY_COMPARE_LE_WITH_TIMEOUT(left, right, SKYVANE_PATIENT_WAIT)
#define QTRY_COMPARE_GT(left, right) QTRY_COMPARE_GT_WITH_TIMEOUT(left, right, SKYVANE_PATIENT_WAIT)
#define QTRY_COMPARE_GE(left, right) QTRY_COMPARE_GE_WITH_TIMEOUT(left, right, SKYVANE_PATIENT_WAIT)
