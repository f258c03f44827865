#pragma once

// Windows virtual-key codes of the keys the program handles (letters and digits are their
// ASCII upper-case codes, function keys F1 + n).
namespace VirtualKey {
enum Code {
    VkBackspace = 8,
    VkTab = 9,
    VkEnter = 13,
    VkShift = 16,
    VkCtrl = 17,
    VkAlt = 18,
    VkEsc = 27,
    VkSpace = 32,
    VkPageUp = 33,
    VkPageDown = 34,
    VkEnd = 35,
    VkHome = 36,
    VkLeft = 37,
    VkUp = 38,
    VkRight = 39,
    VkDown = 40,
    VkInsert = 45,
    VkDelete = 46,
    VkKeypad0 = 96,
    VkKeypadMultiply = 106,
    VkKeypadPlus = 107,
    VkKeypadMinus = 109,
    VkKeypadDecimal = 110,
    VkKeypadDivide = 111,
    VkF1 = 112,
    VkNumLock = 144,
    VkSlash = 191,
};
} // namespace VirtualKey
