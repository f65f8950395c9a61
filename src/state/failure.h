// Failure codes shared by every layer that raises one, and the exception that carries them.
#pragma once

#include <cstdint>

namespace korvane {

// A failure travels as this exception from the failing step to the main menu's error trap.
struct Failure {
  std::int16_t code;
};

inline constexpr std::int16_t kInvalidOperation =
    5;                                        // square root or logarithm of a negative, bad power
inline constexpr std::int16_t kOverflow = 6;  // result too large for a double
inline constexpr std::int16_t kDivisionByZero = 11;
inline constexpr std::int16_t kPrinterTimeout = 24;
inline constexpr std::int16_t kPrinterOutOfPaper = 27;
inline constexpr std::int16_t kFileNotFound = 53;
inline constexpr std::int16_t kDeviceIoError = 57;  // printer I/O error, general disk failure
inline constexpr std::int16_t kDiskFull = 61;
inline constexpr std::int16_t kInputPastEnd = 62;
inline constexpr std::int16_t kWriteProtected = 70;
inline constexpr std::int16_t kDriveNotReady = 71;
inline constexpr std::int16_t kDiskMediaError = 72;
inline constexpr std::int16_t kAccessDenied = 75;
inline constexpr std::int16_t kPathNotFound = 76;

[[noreturn]] inline void throwFailure(std::int16_t code) {
  throw Failure{code};
}

}  // namespace korvane
