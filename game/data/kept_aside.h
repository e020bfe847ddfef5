#pragma once
// Keeping aside, whole and under a name of its own, what stands where the game expects a file or
// a folder of its own and is not one: it is never deleted, and the game makes a new one in its
// place.
#include <filesystem>
#include <string>
#include <system_error>

// A free name beside the path for what is kept aside: "<path>.damaged", or "<path>.damaged2" and
// on when that is taken. Such a name is never read by the game, nor removed as an unfinished
// temporary file. Empty, with the reason in `error`, when the folder cannot be looked into.
std::string freeKeptName(const std::string& path, std::error_code& error);

// What stands at a path, in a few words ("a FIFO", "a folder", "a link to nothing", "a link that
// loops", "a link to a device"); `own` is the entry itself, `followed` what it leads to, and
// `followError` why it could not be followed.
std::string whatIsInTheWay(std::filesystem::file_status own, std::filesystem::file_status followed,
                           std::error_code followError);
