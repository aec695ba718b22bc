#pragma once

// The version the application writes into its files and compares voices' version gates with.
inline constexpr char APPLICATION_VERSION[] = "1.12.2.1";
