#pragma once
// Every frame the tool puts on the panel bus, held as upper-case hex text.
// Bytes come only from HexCodec::hexTextToBytes of these texts. Builders
// insert whatever text they are given; the senders pass only valid values.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace protocol::FrameCatalogue {

inline constexpr std::string_view ReadInfoFrame = "FD66666666DDDDDDCF";
inline constexpr std::string_view EraseFrame = "FD66666666AABBF1CF";
inline constexpr std::string_view WriteBeginFrame = "FD66666666AAABA1CF";
inline constexpr std::string_view WriteEndFrame = "FD66666666AAABB1CF";

// Address "00" gives the nine-byte form; any other address follows the CF.
std::string EnterConfigFrame(std::string_view addressDigits);
std::string ExitConfigFrame(std::string_view addressDigits);

// FD 66 66 66 88 DD, command byte, value, CF.
std::string SetAddressFrame(std::string_view valueDigits);
std::string DataIntervalFrame(std::string_view valueDigits);
std::string DoubleClickFrame(std::string_view valueDigits);

// The pause before the read, the key mode, the baud rate and the key count
// frames of the set-up commands; every sender of these frames keeps it.
inline constexpr std::chrono::milliseconds kPauseBeforeSettingFrame{50};

// By the index of the combo box that offers them; nothing outside the list.
std::optional<std::string_view> BaudRateFrame(int rateIndex);   // 9600, 19200, 38400, 115200
std::optional<std::string_view> KeyCountFrame(int countIndex);  // two, three, four keys
std::optional<std::string_view> SetModeFrame(int modeIndex);    // KeyMode index 0..5

// "FDCF" + rowNumberToHex(row) + decimal key index + decimal action index + data.
// No closing CF.
std::string LearnEntryFrame(int row, int keyIndex, int actionIndex, std::string_view data);

}  // namespace protocol::FrameCatalogue
