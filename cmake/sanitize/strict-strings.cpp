// Programs that never open a display: AddressSanitizer also checks that
// every string a C string function reads ends inside its buffer. Programs
// that start on a display leave this off: the check reports a false
// overflow inside libxkbcommon-x11 as they start, before any test ran.
// Options given in ASAN_OPTIONS still win.
extern "C" const char *__asan_default_options()
{
    return "strict_string_checks=1";
}
