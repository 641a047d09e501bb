// Programs that never open a display: AddressSanitizer also checks that
// every string a C string function reads ends inside its buffer. Programs
// that start on a display leave this off: libxkbcommon-x11 reads past a
// string's end there, on purpose and harmlessly, and the check would stop
// them before any test ran. Options given in ASAN_OPTIONS still win.
extern "C" const char *__asan_default_options()
{
    return "strict_string_checks=1";
}
