#pragma once
// The line settings the port object opens its device with, as one value.
// The window gives the number and the rate; the rest is the tool's fixed
// line: 8 data bits, one stop bit, no parity.

enum class StopBits { One, OneAndHalf, Two };
enum class Parity { None, Odd, Even, Mark, Space };

struct PortSettings {
    int number = 1;    // below 1 opens port 1
    int rate = 9600;   // bit/s; below 0 counts as 0, which every device refuses
    int dataBits = 8;  // 5..8; any other count is refused at the opening
    StopBits stopBits = StopBits::One;
    Parity parity = Parity::None;
};

// The bits one character takes on the line: start bit, data bits, parity
// bit and stop bits (10 for 8N1).
double bitsPerCharacter(const PortSettings& settings);

// The settings as the port object takes them: the number at least 1, the
// rate at least 0.
PortSettings adjusted(PortSettings settings);
