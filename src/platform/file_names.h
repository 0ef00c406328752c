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
#include <vector>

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

/// Opens the name (as typed) for reading as text, its read failures naming
/// it upper-cased, as messages show it: the reader when the resolved name
/// is a regular file (a link to one counts) that can be opened for reading.
/// Otherwise nullptr and in `error` why not: ENOENT or ENOTDIR when nothing
/// of that name exists (a name holding a NUL byte names nothing), EISDIR
/// for a directory, kNotRegularFile for another kind of file, or the errno
/// of the failed opening (EACCES, EMFILE, ELOOP, ...). The kind is learnt
/// from the open file, never asked before: a pipe or a device that takes a
/// regular file's place meanwhile is let go, and nothing waits on it.
/// searchError, when given, gets 0, or for a name that names nothing, the
/// errno of a directory on its way that could not be listed: then the file
/// may well be there, only not found.
std::unique_ptr<TextReader> openNamedFile(FileTree& files, std::string_view name, int& error,
                                          int* searchError = nullptr);

/// openNamedFile() for a name whose path resolveName() already gave.
std::unique_ptr<TextReader> openResolvedFile(FileTree& files, std::string_view name, const std::string& path,
                                             int& error);

/// True for the error of openNamedFile() when the name names nothing.
bool isMissing(int error);

/// The reason of an openNamedFile() error in words.
std::string fileProblemText(int error);

/// An entry that a search could not look at for a reason of its own (a
/// link that leads round in a loop), and that reason.
struct UnreachedEntry {
  std::string name;
  int error;
};

/// Regular files of the pattern's directory that its last component matches,
/// in bytewise order of their names. A last component without wildcards
/// matches at most the one file of that name (found as a component of
/// resolveName() is). When the directory cannot be
/// searched (it cannot be read, an entry of it cannot be looked at), the
/// errno goes to *searchError, else 0. A matching entry that cannot be
/// looked at for a reason of its own goes to *unreached, when given.
NameList findMatchingFiles(FileTree& files, std::string_view pattern, int* searchError = nullptr,
                           std::vector<UnreachedEntry>* unreached = nullptr);

}  // namespace jabberix
