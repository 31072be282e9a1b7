/*
 * A C host as an MSVC or mingw user writes it after unpacking a release ZIP: kalvor.h and an
 * import library, no GetProcAddress. Checks the exports' results, and that the Kalvor.DLL it
 * bound and the KalvorDemo.exe beside it carry the expected version resource.
 *   built with -DKALVOR_EXPECTED_VERSION=\"1.2.3\" and linked with Kalvor.lib or -lkalvor, -lversion
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "kalvor.h"

/* Every failed check adds one here, whether from check, check_value or the string loop in
   check_version; main turns a nonzero count into exit status 1. */
static int failures = 0;

/* Prints and counts but never returns early, so all later checks still run after a failure. */
static void check(int ok, const char *what) {
  if (!ok) {
    printf("FAIL: %s\n", what);
    ++failures;
  }
}

static void check_value(const char *formula_text, double x, double expected, int expected_error) {
  char formula[128];
  double y = 2.0, z = 4.0;
  int error;
  /* The text goes into a writable buffer because klv_SetForm takes a char pointer; the refused
     formula in main shows the call clearing the first byte. */
  strcpy(formula, formula_text);
  klv_SetForm(1, formula, (int32_t)strlen(formula), 0);
  klv_InsYZ(1, &y, &z);
  /* klv_CalcForm writes its result back into x, which is why x is compared afterwards; for "1/X"
     at 0 the result expected is 0.0 with error 22. */
  klv_CalcForm(1, &x);
  error = klv_GetErrNr();
  if (x != expected || error != expected_error) {
    printf("FAIL: \"%s\" gave %.17g (error %d), expected %.17g (error %d)\n", formula_text, x, error,
           expected, expected_error);
    ++failures;
  }
}

/* The version resource of a file: the project's version, German, with its description. */
static void check_version(const char *path, const char *file, const char *description) {
  char expected[64], text[64], *query = NULL;
  unsigned major = 0, minor = 0, patch = 0, size;
  DWORD handle = 0, length;
  void *block;
  VS_FIXEDFILEINFO *fixed = NULL;
  WORD *translation = NULL;

  printf("version resource of %s\n", path);
  length = GetFileVersionInfoSizeA(path, &handle);
  check(length > 0, "the file has a version resource");
  /* A length of zero means there is no version resource, so nothing is allocated or queried. */
  if (length == 0) return;
  block = HeapAlloc(GetProcessHeap(), 0, length);
  GetFileVersionInfoA(path, 0, length, block);

  sscanf(KALVOR_EXPECTED_VERSION, "%u.%u.%u", &major, &minor, &patch);
  if (VerQueryValueA(block, "\\", (void **)&fixed, &size) && fixed) {
    /* Each DWORD holds two 16-bit parts, high word first: dwFileVersionMS 0x00010002 gives "1.2". */
    sprintf(text, "%lu.%lu.%lu.%lu", fixed->dwFileVersionMS >> 16, fixed->dwFileVersionMS & 0xFFFF,
            fixed->dwFileVersionLS >> 16, fixed->dwFileVersionLS & 0xFFFF);
    sprintf(expected, "%u.%u.%u.0", major, minor, patch);
    if (strcmp(text, expected) != 0) printf("file version %s, expected %s\n", text, expected);
    check(strcmp(text, expected) == 0, "file version");
    check(fixed->dwProductVersionMS == fixed->dwFileVersionMS &&
              fixed->dwProductVersionLS == fixed->dwFileVersionLS, "product version");
  } else {
    check(0, "fixed version information");
  }
  /* The first WORD is the language and the second the code page; size >= 4 requires at least one
     such pair. */
  check(VerQueryValueA(block, "\\VarFileInfo\\Translation", (void **)&translation, &size) &&
            size >= 4 && translation[0] == 0x0407 && translation[1] == 1252,
        "translation German (0x0407), Windows-1252");
  {
    const struct { const char *name, *value; } strings[] = {
        {"FileDescription", description},
        {"FileVersion", KALVOR_EXPECTED_VERSION},
        {"ProductVersion", KALVOR_EXPECTED_VERSION},
        {"ProductName", "Kalvor"},
        {"OriginalFilename", file},
    };
    size_t i;
    for (i = 0; i < sizeof strings / sizeof strings[0]; ++i) {
      char name[96];
      /* The block name joins the same language 0407 with code page 1252, which is 04E4 in hex. */
      sprintf(name, "\\StringFileInfo\\040704E4\\%s", strings[i].name);
      if (!VerQueryValueA(block, name, (void **)&query, &size) || strcmp(query, strings[i].value) != 0) {
        printf("FAIL: %s is \"%s\", expected \"%s\"\n", strings[i].name,
               query && size ? query : "(none)", strings[i].value);
        ++failures;
      }
      /* Cleared so that a failed lookup for the next name prints "(none)" rather than the previous
         string. */
      query = NULL;
    }
  }
  HeapFree(GetProcessHeap(), 0, block);
}

int main(void) {
  char refused[] = "1+2+@3";
  klv_SetFDim(1);
  /* 0xB0 is the degree sign in a single-byte code page; the expected value is SIN(45°) 0.70711
     plus Pi times 4, 12.56637, plus 2. */
  check_value("SIN((X/2)\xB0) + Pi * Y ^ 2 + SQRT(Z)", 90.0, 15.27347739554572, 0);
  check_value("1/X", 0.0, 0.0, 22);
  klv_SetForm(1, refused, (int32_t)strlen(refused), 0);
  check(klv_GetErrNr() == 12 && refused[0] == 0, "\"1+2+@3\" is refused with error 12");
  {
    char path[MAX_PATH];
    char *name;
    /* This only finds the module the import library already bound; it does not load one. */
    HMODULE module = GetModuleHandleA("Kalvor.DLL");
    check(module != NULL, "Kalvor.DLL is loaded");
    if (module) {
      GetModuleFileNameA(module, path, MAX_PATH);
      printf("bound %s\n", path);
      check_version(path, "Kalvor.DLL", "Kalvor Formelparser und -auswerter");
      /* The file name after the last backslash is replaced, so the demo checked is the one beside
         the bound DLL. */
      name = strrchr(path, '\\');
      strcpy(name ? name + 1 : path, "KalvorDemo.exe");
      check_version(path, "KalvorDemo.exe", "Kalvor Demonstrationsprogramm");
    }
  }
  printf("import host: %d failed checks\n", failures);
  return failures == 0 ? 0 : 1;
}
