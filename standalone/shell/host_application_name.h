#pragma once

// The product name: the main window's title, the message boxes' title and the single-instance name.
inline constexpr char HOST_APPLICATION_NAME[] = "Arvelle";
