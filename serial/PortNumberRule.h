#pragma once
// Which device a port number opens. Windows: n is \\.\COMn. Elsewhere: a link
// ports/COM<n> in the data folder wins (any device or a virtual bus gets a
// number without root); otherwise n opens /dev/ttyUSB<n-1>, so the first
// CH340 adapter, /dev/ttyUSB0, is port 1.
//
// Plain C++ (the Windows build of the Qt-free parts takes it): paths are the
// system's file names as bytes, texts UTF-8.

#include <string>

// Empty for a number below 1, which names no port.
std::string devicePathForPort(int number, const std::string& portsFolder);

// The tooltip of the port-number box (编辑框1), stating the same rule.
std::string portNumberToolTip();
