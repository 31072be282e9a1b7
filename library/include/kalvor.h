/*
 * Kalvor: formula parser and evaluator.
 *
 * A host stores formula texts (variable X, parameters Y and Z) in numbered slots, inserts values
 * for Y and Z, and evaluates a slot for any X. Errors are numbers read with klv_GetErrNr; with an
 * owner window given to klv_SetForm the library also shows each error's German text.
 *
 * Slot indices, counts and lengths are 16-bit signed values carried in 32-bit arguments: only the
 * low 16 bits count. On 32-bit Windows every export is stdcall and undecorated; elsewhere the
 * exports use the C calling convention.
 */
#ifndef KALVOR_H
#define KALVOR_H

#include <stdint.h>

#if defined(_WIN32)
#  define KLV_CALL __stdcall
#  if defined(KALVOR_BUILDING)
#    define KLV_API /* exported undecorated, in a fixed order, by kalvor.def */
#  else
#    define KLV_API __declspec(dllimport)
#  endif
#else
#  define KLV_CALL
#  if defined(KALVOR_BUILDING)
#    define KLV_API __attribute__((visibility("default")))
#  else
#    define KLV_API
#  endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Window that owns the library's message boxes (an HWND on Windows); 0 means silent. */
typedef void* klv_window;

/* Load and unload notification; always returns 1. */
KLV_API int32_t KLV_CALL LIBMAIN(void* module, uint32_t reason, void* reserved);

/* Evaluates slot `index` for the X held at *x and stores the value there (0.0 after an error). */
KLV_API void KLV_CALL klv_CalcForm(int32_t index, double* x);

/* Returns the first error reported since the last clearing (0 for none) and clears it. */
KLV_API int32_t KLV_CALL klv_GetErrNr(void);

/* Writes the values of Y and Z into slot `index`; on an invalid index stores 0.0 in both. */
KLV_API void KLV_CALL klv_InsYZ(int32_t index, double* y, double* z);

/* Empties all slots and makes `count` new ones, numbered 1 to count. */
KLV_API void KLV_CALL klv_SetFDim(int32_t count);

/*
 * Normalises, checks and stores a formula in slot `index`. `length` selects the text form: -1
 * means the first byte of `text` is a character count; 0..n cuts the zero-terminated text; any
 * other value takes it whole. On rejection the text is overwritten with zero bytes up to and
 * including its terminator, and the error number is latched for klv_GetErrNr.
 */
KLV_API void KLV_CALL klv_SetForm(int32_t index, char* text, int32_t length, klv_window owner);

#ifdef __cplusplus
}
#endif

#endif /* KALVOR_H */
