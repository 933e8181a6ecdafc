#pragma once
// Logical pixels (96 DPI units) to physical pixels for a monitor's DPI, truncated towards zero.
// Free of any toolkit, so that the Win32 host shares it.
inline int ScaleForDpi(int logical, double dpi)
{
    return static_cast<int>(logical * (dpi / 96.0));
}
