// File names as the user writes them, met with a file system (a FileTree:
// the real one, or one a test lays out in memory).
//
// Names arrive as the user typed them (the program shows them upper-cased),
// and each component of a name is looked up as typed, then upper-cased,
// and failing both, without regard to the case of ASCII letters: so the
// file the user named wins over one whose name differs only in case.
// '/' and '\' both separate components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_tree.h"
#include "platform/name_list.h"
#include "platform/text_reader.h"

namespace jabberix {

/// The name up to and including its last '/' or '\'; "" when it has none.
std::string_view directoryPart(std::string_view name);

/// True when the name matches the wildcard pattern: '*' any run of bytes,
/// '?' any one byte, ASCII letters without regard to case. A leading '.' of
/// the name is matched only by a '.' at the start of the pattern. "*.*"
/// matches every name, one without a dot as well.
bool matchesWildcard(std::string_view pattern, std::string_view name);

/// The path on disk that a user's name reaches, component by component: the
/// component as typed when it exists, then upper-cased, otherwise the first
/// entry of that directory, in bytewise order, that equals it without regard
/// to case. A component that matches nothing is kept as typed. searchError, when
/// given, gets the errno of the first directory on the way that could not
/// be listed (and so a component in it not found), else 0.
std::string resolveName(FileTree& files, std::string_view name, int* searchError = nullptr);

/// 0 when the resolved name is a regular file (a link to one counts) that
/// can be opened for reading. Otherwise why not: ENOENT or ENOTDIR when
/// nothing of that name exists (a name holding a NUL byte names nothing),
/// EISDIR for a directory, kNotRegularFile for another kind of file, or the
/// errno of the failed look-up or opening (EACCES, EMFILE, ...).
/// searchError, when given, gets 0, or for a name that names nothing, the
/// errno of a directory on its way that could not be listed: then the file
/// may well be there, only not found.
int fileOpenError(FileTree& files, std::string_view name, int* searchError = nullptr);

/// Opens the name for reading as text, from the path resolveName() gave
/// for it: the reader, or nullptr and in `error` what fileOpenError() would
/// say. One opening, where fileOpenError() and openFileReader() take the
/// name apart twice and open it twice.
std::unique_ptr<TextReader> openResolvedFile(FileTree& files, std::string_view name, const std::string& path,
                                             int& error);

/// True for the fileOpenError() of a name that names nothing.
bool isMissing(int error);

/// The reason of a fileOpenError() in words.
std::string fileProblemText(int error);

/// Opens a name for reading; throws IoFailure naming it, upper-cased as the
/// program shows names, when that fails. Its read failures name it so too.
std::unique_ptr<TextReader> openFileReader(FileTree& files, std::string_view name);

/// Regular files of the pattern's directory that its last component matches,
/// in bytewise order of their names. A last component without wildcards
/// matches at most the one file of that name (found as a component of
/// resolveName() is). When the directory cannot be
/// searched (it cannot be read, an entry of it cannot be looked at), the
/// errno goes to *searchError, else 0.
NameList findMatchingFiles(FileTree& files, std::string_view pattern, int* searchError = nullptr);

}  // namespace jabberix
