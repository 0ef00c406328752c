#include "platform/file_names.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "util/strings.h"

namespace jabberix {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperCaseChar(a[i]) != upperCaseChar(b[i])) return false;
  return true;
}

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

/// Keeps the first failure, when asked for one.
void note(int* error, int e) {
  if (e != 0 && error != nullptr && *error == 0) *error = e;
}

/// Keeps a failed look-up of the entry of that name: a link that leads
/// round in a loop is the entry's own problem, any other (but a missing
/// entry) the directory's.
void noteLookUp(int e, std::string_view entry, int* error, std::vector<UnreachedEntry>* unreached) {
  if (e == ELOOP) {
    if (unreached != nullptr) unreached->push_back({std::string(entry), e});
  } else if (!isMissing(e)) {
    note(error, e);
  }
}

/// The first entry of the directory, in bytewise order, that equals name
/// without regard to case; "" when there is none (or the directory cannot
/// be read). One pass, nothing kept but the best so far.
std::string firstEntryIgnoringCase(FileTree& files, const std::string& dir, std::string_view name,
                                   int* error = nullptr) {
  std::string best;
  int e = 0;
  std::unique_ptr<DirectoryListing> d = files.openDirectory(dir, &e);
  note(error, e);
  if (d == nullptr) return best;
  note(error, d->forEachEntry([&](const DirectoryEntry& entry) {
    if (equalsIgnoringCase(entry.name, name) && (best.empty() || entry.name < best)) best.assign(entry.name);
  }));
  return best;
}

/// True when the component holds an ASCII letter: only then can an entry
/// other than itself match it without regard to case.
bool hasLetter(std::string_view component) {
  return std::any_of(component.begin(), component.end(), [](char c) {
    const char upper = upperCaseChar(c);
    return upper >= 'A' && upper <= 'Z';
  });
}

/// dir joined with one more component; dir is "" (the working directory),
/// "/" or ends without a separator.
std::string join(const std::string& dir, std::string_view component) {
  if (dir.empty()) return std::string(component);
  if (dir.back() == '/') return dir + std::string(component);
  return dir + "/" + std::string(component);
}

/// The entry of the directory that a component of a name reaches: the
/// component as typed, then upper-cased, when that is there, else the first
/// entry equal to it without case; "" when there is none.
std::string findEntry(FileTree& files, const std::string& dir, std::string_view component, int* error) {
  if (files.exists(join(dir, component))) return std::string(component);
  std::string upper = upperCase(component);
  if (upper != component && files.exists(join(dir, upper))) return upper;
  return firstEntryIgnoringCase(files, dir, component, error);
}

/// Matches over bytes, '*' and '?', ASCII letters without case, in one
/// pass: on a mismatch it goes back to the last '*' and lets that take one
/// byte more, so no pattern costs more than length times length steps.
bool wildcardAt(std::string_view p, std::string_view n) {
  std::size_t pi = 0, ni = 0, starP = std::string_view::npos, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == '*') {
      starP = pi++;
      starN = ni;
    } else if (pi < p.size() && (p[pi] == '?' || upperCaseChar(p[pi]) == upperCaseChar(n[ni]))) {
      ++pi;
      ++ni;
    } else if (starP != std::string_view::npos) {
      pi = starP + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

std::string_view directoryPart(std::string_view name) {
  std::size_t at = name.find_last_of("/\\");
  return at == std::string_view::npos ? std::string_view{} : name.substr(0, at + 1);
}

bool matchesWildcard(std::string_view pattern, std::string_view name) {
  if (!name.empty() && name.front() == '.' && (pattern.empty() || pattern.front() != '.'))
    return false;
  // "*.*" is the user's way of saying "every file": a name without a dot is
  // one of them, although the plain rules would want a dot.
  if (pattern == "*.*") return true;
  return wildcardAt(pattern, name);
}

std::string resolveName(FileTree& files, std::string_view name, int* searchError) {
  if (searchError != nullptr) *searchError = 0;
  // The name as typed, its separators made single slashes: when that
  // exists, every component on its way exists as typed too (the lookup
  // went through each), so it is the answer, found by one look-up instead
  // of one a component. A name the search has already resolved is one.
  std::string written;
  written.reserve(name.size());
  bool separated = false;
  for (char c : name) {
    if (isSeparator(c)) {
      separated = true;
      continue;
    }
    if (separated) written += '/';
    separated = false;
    written += c;
  }
  if (separated) written += '/';
  if (!written.empty() && files.exists(written)) return written;

  std::string path;
  std::size_t i = 0;
  if (!name.empty() && isSeparator(name.front())) {
    path.assign(1, '/');  // not = "/": g++ 12 at -O3 warns falsely (-Wrestrict)
    while (i < name.size() && isSeparator(name[i])) ++i;
  }
  while (i < name.size()) {
    std::size_t stop = i;
    while (stop < name.size() && !isSeparator(name[stop])) ++stop;
    std::string_view component = name.substr(i, stop - i);
    std::string candidate = join(path, component);
    // A component without letters, "." and ".." among them, can only be
    // itself, whether or not it is there: it takes no look-up.
    if (hasLetter(component)) {
      std::string entry = findEntry(files, path, component, searchError);
      if (!entry.empty()) candidate = join(path, entry);
    }
    path = std::move(candidate);
    i = stop;
    bool trailing = false;
    while (i < name.size() && isSeparator(name[i])) {
      ++i;
      trailing = true;
    }
    if (trailing && i == name.size()) path += '/';
  }
  return path;
}

std::unique_ptr<TextReader> openNamedFile(FileTree& files, std::string_view name, int& error, int* searchError) {
  if (searchError != nullptr) *searchError = 0;
  error = ENOENT;
  if (name.find('\0') != std::string_view::npos) return nullptr;
  int unlisted = 0;
  std::unique_ptr<TextReader> reader =
      openResolvedFile(files, upperCase(name), resolveName(files, name, &unlisted), error);
  // A name not found (or not opened for the very reason a directory on its
  // way could not be listed): that directory is the reason to give. One that
  // is itself missing, or no directory, hides nothing.
  const bool unfound = isMissing(error) || error == unlisted;
  if (reader == nullptr && unfound && searchError != nullptr && !isMissing(unlisted)) *searchError = unlisted;
  return reader;
}

std::unique_ptr<TextReader> openResolvedFile(FileTree& files, std::string_view name, const std::string& path,
                                             int& error) {
  error = ENOENT;
  if (name.find('\0') != std::string_view::npos || path.empty()) return nullptr;
  std::unique_ptr<ByteSource> source = files.openFile(path, name, &error);
  if (source == nullptr) return nullptr;
  return std::make_unique<TextReader>(std::move(source));
}

bool isMissing(int error) { return error == ENOENT || error == ENOTDIR; }

std::string fileProblemText(int error) {
  return error == kNotRegularFile ? std::string("not a regular file") : std::string(std::strerror(error));
}

NameList findMatchingFiles(FileTree& files, std::string_view pattern, int* searchError,
                           std::vector<UnreachedEntry>* unreached) {
  int ignored = 0;
  int& error = searchError != nullptr ? *searchError : ignored;
  error = 0;
  NameList found;
  if (pattern.find('\0') != std::string_view::npos) return found;
  std::string_view dirPart = directoryPart(pattern);
  std::string_view last = pattern.substr(dirPart.size());
  if (last.empty()) return found;
  std::string dir = dirPart.empty() ? std::string() : resolveName(files, dirPart);
  if (!hasWildcard(last)) {
    // The one file of that name: as typed, upper-cased, or its first match
    // without case.
    std::string entry = findEntry(files, dir, last, &error);
    FileKind kind = FileKind::Other;
    const int looked = entry.empty() ? ENOENT : files.kindOf(join(dir, entry), &kind);
    if (looked == 0 && kind == FileKind::Regular) found.add(entry);
    noteLookUp(looked, entry, &error, unreached);
    return found;
  }
  int e = 0;
  std::unique_ptr<DirectoryListing> d = files.openDirectory(dir, &e);
  note(&error, e);
  if (d == nullptr) return found;
  auto candidate = [&](std::string_view entry) {
    return entry.find('\\') == std::string_view::npos && matchesWildcard(last, entry);
  };
  // Two passes: the first measures the names, so that the list takes
  // exactly their room and never holds an old copy and a new one at once
  // while it grows; the second keeps the regular files among them.
  std::size_t names = 0;
  std::size_t bytes = 0;
  note(&error, d->forEachEntry([&](const DirectoryEntry& entry) {
    if (!candidate(entry.name)) return;
    ++names;
    bytes += entry.name.size() + 1;
  }));
  found.reserve(names, bytes);
  note(&error, d->forEachEntry([&](const DirectoryEntry& entry) {
    if (!candidate(entry.name)) return;
    FileKind kind = entry.kind.value_or(FileKind::Other);
    const int looked = entry.kind ? 0 : d->kindOf(entry.name, &kind);
    if (looked == 0 && kind == FileKind::Regular) found.add(entry.name);
    noteLookUp(looked, entry.name, &error, unreached);
  }));
  found.sort();
  if (unreached != nullptr)
    std::sort(unreached->begin(), unreached->end(),
              [](const UnreachedEntry& a, const UnreachedEntry& b) { return a.name < b.name; });
  return found;
}

}  // namespace jabberix
