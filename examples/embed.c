/* Embedding Kalvor from C: store a formula, give it Y and Z, evaluate it for several X and read
 * the error numbers. Formula texts are Windows-1252: "\xB0" is the degree sign. */
#include <kalvor.h>
#include <stdio.h>
#include <string.h>

int main(void) {
  char formula[] = "SIN((X/2)\xB0) + Pi * Y ^ 2 + SQRT(Z)";
  double y = 2.0, z = 4.0;

  klv_SetFDim(1);                                       /* one slot, number 1 */
  klv_SetForm(1, formula, (int32_t)strlen(formula), 0); /* owner 0: no message boxes */
  if (klv_GetErrNr() != 0) return 1;
  klv_InsYZ(1, &y, &z);

  for (int i = 0; i < 3; ++i) {
    double x = 90.0 * i; /* X in, the value out */
    klv_CalcForm(1, &x);
    printf("X = %3d: %.17g\n", 90 * i, x);
  }

  /* A rejected formula: the text is cleared and klv_GetErrNr says why. */
  char faulty[] = "1+2+@3";
  klv_SetForm(1, faulty, (int32_t)strlen(faulty), 0);
  printf("\"1+2+@3\": error %d, text now \"%s\"\n", (int)klv_GetErrNr(), faulty);

  /* An evaluation error: the value is 0 and the number tells it from a true 0. */
  char quotient[] = "1/X";
  double x = 0.0;
  klv_SetForm(1, quotient, (int32_t)strlen(quotient), 0);
  klv_CalcForm(1, &x);
  printf("1/X at X = 0: %g, error %d\n", x, (int)klv_GetErrNr());
  return 0;
}
