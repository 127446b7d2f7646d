#pragma once
// Where the writing and the erasing leave the progress bar 进度条1.

namespace ProgressBarValues {

inline constexpr int kFull = 100;  // everything has gone out
inline constexpr int kRest = 0;    // after the command's last box

}  // namespace ProgressBarValues
