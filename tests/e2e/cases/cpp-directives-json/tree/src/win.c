#pragma warning(push)
#pragma warning(disable: 4996 4018)
char *p = strcpy(a, b);
#pragma warning(pop)

void spin(void) {
#pragma warning(suppress: 4127, justification: "a constant condition on purpose")
  while (1) {}
}

/* cppcheck-suppress-begin [uninitvar, nullPointer] */
int f(int *q) { int x; return *q + x; }
/* cppcheck-suppress-end [uninitvar, nullPointer] */
