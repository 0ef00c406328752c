// The calls a web platform makes to its host: the JavaScript that loaded the
// module (host.js hands each one to the host object it was given). Sizes and
// counts are bytes; a failure is a negative errno.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

/// The host's clock: milliseconds since 1970 (UTC).
double jabberix_host_now();
/// Milliseconds that the local time zone adds to UTC at that time.
double jabberix_host_zone_shift(double now);
/// Fills the buffer with bytes the program cannot foresee (the engine's
/// crypto.getRandomValues).
void jabberix_host_random(std::uint8_t* buffer, std::size_t size);
/// Standard output (1) or standard error (2): all the bytes, or -errno
/// (-EPIPE when the reader went away).
int jabberix_host_write(int stream, const char* data, std::size_t size);
/// Standard input, as far as the run asks: bytes placed, 0 at its end.
int jabberix_host_read_input(char* buffer, std::size_t size);
/// 1 when standard input (0) or standard output (1) is a terminal.
int jabberix_host_is_terminal(int stream);
/// One key from the terminal, raw and without echo, with the prompt shown
/// on it meanwhile when show is 1; from standard input when it is the
/// terminal (fromInput 1). -1 when there is no terminal.
int jabberix_host_key(const char* prompt, std::size_t promptSize, int show, int fromInput);

/// What a path is (links followed unless follow is 0): 0 a regular file,
/// 1 a directory, 2 anything else, or -errno.
int jabberix_host_stat(const char* path, std::size_t pathSize, int follow);
/// Lists a directory ("" the working directory): the bytes its names take,
/// each ended by a NUL, or -errno. The names are then taken by
/// jabberix_host_take_listing.
int jabberix_host_list(const char* path, std::size_t pathSize);
/// Copies the names of the last listing into the buffer.
void jabberix_host_take_listing(char* buffer);
/// Opens a file for reading, never waiting (a pipe or a device is opened
/// too, and let go by the caller): a handle, or -errno.
int jabberix_host_open(const char* path, std::size_t pathSize);
/// What an open file is, as jabberix_host_stat tells it.
int jabberix_host_kind(int handle);
/// Reads from an open file: bytes placed, 0 at its end, or -errno.
int jabberix_host_read(int handle, char* buffer, std::size_t size);
/// Closes an open file: 0 or -errno.
int jabberix_host_close(int handle);
}
