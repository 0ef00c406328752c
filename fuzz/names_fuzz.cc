// Name resolution and the directory search, over random trees and random
// patterns, checked against a plain model of both written here.
//
// Input (a byte past the end reads 0):
//   0     bits 0-1: the separators of the directory part ('/' or '\' for
//         each component, bit 0 for even ones, bit 1 for odd ones); bit 2:
//         the directory part absolute
//   1     which folder the directory part names (the working directory
//         among them)
//   2     the case of its letters: bit k turns the case of the k-th letter
//         (k mod 8)
//   3     the length of the last component (mod 11), then its bytes, each
//         mapped through the pattern's alphabet (wildcards, letters in both
//         cases, dots, bytes above 127)
//   then entries, up to 48, each an op byte, a folder byte (among the
//   folders made so far) and a name (its length mod 8, plus 1, and its
//   bytes through the names' alphabet, which holds '\' but no '/'):
//   op mod 8 = 0, 1 a file; 2 a folder; 3 a link to an entry made before it
//   (the next byte; one past them: a link to nothing); 4 a file that cannot
//   be read; 5 neither file nor folder; 6 a folder that cannot be listed;
//   7 a folder whose entries cannot be looked up. A name that is there
//   already in that folder, "." or ".." is passed over.
//
// Invariants: what findMatchingFiles reports, and the error it gives, are
// the model's: the directory part resolved component by component (as
// typed if that entry is there, then upper-cased, else the first in
// bytewise order equal without case; through links; rights on the way),
// then the regular files
// (links to them counting) whose names the last component matches, by a
// recursive matcher of '*' and '?' with letters compared without case, the
// leading-dot rule, "*.*" for every name, no name holding a '\'; or, for a
// last component without wildcards, the one file of that name; all in
// bytewise order. The last component is typed in either case, as the
// directory part is. And every name reported, joined to the directory part,
// is a file that exists (or, for one that cannot be read, EACCES).
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/file_names.h"
#include "support/file_open_error.h"
#include "support/memory_file_tree.h"

namespace jabberix::fuzz {
namespace {

using test_support::fileOpenError;

constexpr char kNameBytes[16] = {'a', 'A', 'b', 'B', 'c', '.', '.', '*', '?', '\\', '~', '1', '\xe9', '\xc9', '_', 'Z'};
constexpr char kPatternBytes[16] = {'*', '*', '?', 'a', 'A', 'b', 'B', 'c', '.', '\xe9', '\xc9', '~', '1', '_', 'z', '?'};
constexpr std::size_t kMaxEntries = 48;

enum class Type { File, Folder, Link, Special };

struct Node {
  Type type = Type::Folder;
  bool readable = true;
  bool searchable = true;
  int parent = 0;
  int target = -1;  // a link's; -1 leads nowhere
  std::string path;  // absolute
  std::vector<std::pair<std::string, int>> entries;  // in the order made
};

struct Model {
  std::vector<Node> nodes{Node{}};
  std::vector<int> folders{0};
};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool sameWithoutCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

/// '*' any run, '?' any one byte, letters without case: by recursion.
bool plainMatch(const char* p, const char* n, const char* pEnd, const char* nEnd) {
  if (p == pEnd) return n == nEnd;
  if (*p == '*') {
    while (p + 1 != pEnd && p[1] == '*') ++p;  // a run of stars is one star
    return plainMatch(p + 1, n, pEnd, nEnd) || (n != nEnd && plainMatch(p, n + 1, pEnd, nEnd));
  }
  if (n == nEnd) return false;
  return (*p == '?' || lower(*p) == lower(*n)) && plainMatch(p + 1, n + 1, pEnd, nEnd);
}

bool patternMatches(const std::string& p, const std::string& n) {
  if (!n.empty() && n[0] == '.' && (p.empty() || p[0] != '.')) return false;
  if (p == "*.*") return true;
  return plainMatch(p.data(), n.data(), p.data() + p.size(), n.data() + n.size());
}

int entryNamed(const Model& m, int folder, const std::string& name) {
  for (const auto& [entryName, node] : m.nodes[folder].entries)
    if (entryName == name) return node;
  return -1;
}

std::string upper(std::string name) {
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return name;
}

/// The entry named as typed, else upper-cased: looked up, not listed.
int entryTyped(const Model& m, int folder, const std::string& name, std::string* found = nullptr) {
  for (const std::string& n : {name, upper(name)}) {
    const int node = entryNamed(m, folder, n);
    if (node < 0) continue;
    if (found != nullptr) *found = n;
    return node;
  }
  return -1;
}

/// The first entry, in bytewise order, equal to name without case; -1.
int firstWithoutCase(const Model& m, int folder, const std::string& name) {
  const std::string* best = nullptr;
  int found = -1;
  for (const auto& [entryName, node] : m.nodes[folder].entries) {
    if (sameWithoutCase(entryName, name) && (best == nullptr || entryName < *best)) {
      best = &entryName;
      found = node;
    }
  }
  return found;
}

/// Where a node leads once links are followed: 0 and *reached, or errno.
int follow(const Model& m, int node, int* reached) {
  while (node >= 0 && m.nodes[node].type == Type::Link) {
    int target = m.nodes[node].target;
    if (target < 0) return ENOENT;
    // Reaching the target looks up every folder above it.
    for (int up = m.nodes[target].parent; target != 0; up = m.nodes[up].parent) {
      if (!m.nodes[up].searchable) return EACCES;
      if (up == 0) break;
    }
    node = target;
  }
  *reached = node;
  return 0;
}

struct Expected {
  std::vector<std::string> names;
  int error = 0;
};

Expected expectedSearch(const Model& m, const std::vector<std::string>& components, const std::string& last) {
  Expected out;
  if (last.empty()) return out;  // a pattern that ends with a separator names no file
  int folder = 0;
  for (const std::string& c : components) {
    const Node& here = m.nodes[folder];
    if (!here.searchable) {
      out.error = EACCES;
      return out;
    }
    int next = entryTyped(m, folder, c);
    if (next < 0 && here.readable) next = firstWithoutCase(m, folder, c);
    if (next < 0) {
      out.error = ENOENT;
      return out;
    }
    int reached = 0;
    if (int e = follow(m, next, &reached); e != 0) {
      out.error = e;
      return out;
    }
    if (m.nodes[reached].type != Type::Folder) {
      out.error = ENOTDIR;
      return out;
    }
    folder = reached;
  }
  const Node& f = m.nodes[folder];
  auto note = [&](int e) {
    if (out.error == 0) out.error = e;
  };
  // What an entry of the folder is: 0 and *regular, or the errno.
  auto look = [&](int entry, bool* regular) {
    if (!f.searchable) return EACCES;
    int reached = 0;
    if (int e = follow(m, entry, &reached); e != 0) return e;
    *regular = m.nodes[reached].type == Type::File;
    return 0;
  };
  if (last.find_first_of("*?") == std::string::npos) {
    // "." and ".." name the folder and its parent: never a file.
    if ((last == "." || last == "..") && f.searchable) return out;
    std::string name = last;
    int entry = f.searchable ? entryTyped(m, folder, last, &name) : -1;
    if (entry < 0) {
      if (!f.readable) {
        note(EACCES);
        return out;
      }
      entry = firstWithoutCase(m, folder, last);
      if (entry < 0) return out;
      for (const auto& [entryName, node] : f.entries)
        if (node == entry) name = entryName;
    }
    bool regular = false;
    int e = look(entry, &regular);
    if (e == 0 && regular) out.names.push_back(name);
    if (e != 0 && e != ENOENT && e != ENOTDIR) note(e);
    return out;
  }
  if (!f.readable) {
    note(EACCES);
    return out;
  }
  for (const auto& [entryName, node] : f.entries) {
    if (entryName.find('\\') != std::string::npos || !patternMatches(last, entryName)) continue;
    bool regular = false;
    int e = look(node, &regular);
    if (e == 0 && regular) out.names.push_back(entryName);
    if (e != 0 && e != ENOENT && e != ENOTDIR) note(e);
  }
  std::sort(out.names.begin(), out.names.end());
  return out;
}

std::string mapped(ByteReader& in, std::size_t length, const char (&alphabet)[16]) {
  std::string out;
  for (std::size_t i = 0; i < length; ++i) out.push_back(alphabet[in.byte() % 16u]);
  return out;
}

void buildTree(ByteReader& in, Model& m, test_support::MemoryFileTree& tree) {
  while (!in.atEnd() && m.nodes.size() <= kMaxEntries) {
    const unsigned op = in.byte() % 8u;
    const int parent = m.folders[in.byte() % m.folders.size()];
    std::string name = mapped(in, in.byte() % 8u + 1u, kNameBytes);
    const bool isFolder = op == 2 || op == 6 || op == 7;
    // A folder's name has no '\': the directory part could not name it.
    if (isFolder)
      for (char& c : name)
        if (c == '\\') c = '_';
    int target = -1;
    if (op == 3) {
      const unsigned pick = in.byte() % (m.nodes.size());
      target = pick == 0 ? -1 : static_cast<int>(pick);
    }
    if (name == "." || name == ".." || entryNamed(m, parent, name) >= 0) continue;

    Node node;
    node.parent = parent;
    node.path = m.nodes[parent].path + "/" + name;
    const int index = static_cast<int>(m.nodes.size());
    switch (op) {
      case 0:
      case 1:
      case 4:
        node.type = Type::File;
        tree.file(node.path, name);
        node.readable = op != 4;
        if (op == 4) tree.setReadable(node.path, false);
        break;
      case 3:
        node.type = Type::Link;
        node.target = target;
        tree.link(node.path, target < 0 ? "/nowhere" : m.nodes[target].path);
        break;
      case 5:
        node.type = Type::Special;
        tree.special(node.path);
        break;
      default:
        node.type = Type::Folder;
        tree.folder(node.path);
        if (op == 6) {
          node.readable = false;
          tree.setReadable(node.path, false);
        }
        if (op == 7) {
          node.searchable = false;
          tree.setSearchable(node.path, false);
        }
        m.folders.push_back(index);
        break;
    }
    m.nodes[parent].entries.emplace_back(name, index);
    m.nodes.push_back(std::move(node));
  }
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += "'" + shown(n) + "' ";
  return out;
}

}  // namespace
}  // namespace jabberix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jabberix;
  using namespace jabberix::fuzz;
  static test_support::MemoryFileTree tree;
  tree.clear();
  ByteReader in(data, size);
  const std::uint8_t flags = in.byte();
  const std::uint8_t folderPick = in.byte();
  const std::uint8_t caseMask = in.byte();
  const std::string last = mapped(in, in.byte() % 11u, kPatternBytes);
  Model model;
  buildTree(in, model, tree);

  // The directory part: the path of one folder, its letters' case turned.
  std::vector<std::string> components;
  for (int f = model.folders[folderPick % model.folders.size()]; f != 0; f = model.nodes[f].parent)
    components.insert(components.begin(), model.nodes[f].path.substr(model.nodes[model.nodes[f].parent].path.size() + 1));
  std::string pattern = (flags & 4) != 0 ? "/" : "";
  unsigned letter = 0;
  for (std::size_t i = 0; i < components.size(); ++i) {
    for (char c : components[i]) {
      const bool isLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      if (isLetter && ((caseMask >> (letter++ % 8)) & 1) != 0) c = static_cast<char>(c ^ 32);
      pattern.push_back(c);
    }
    pattern.push_back(((flags >> (i % 2)) & 1) != 0 ? '\\' : '/');
  }
  const std::string directory = pattern;
  pattern += last;
  // The model resolves the components as they were written.
  std::vector<std::string> written;
  {
    std::string c;
    for (char b : directory) {
      if (b == '/' || b == '\\') {
        if (!c.empty()) written.push_back(c);
        c.clear();
      } else {
        c.push_back(b);
      }
    }
  }

  int error = -1;
  const NameList found = findMatchingFiles(tree, pattern, &error);
  std::vector<std::string> got;
  for (std::size_t i = 0; i < found.size(); ++i) got.emplace_back(found[i]);
  const Expected want = expectedSearch(model, written, last);
  if (got != want.names || error != want.error)
    violation("the search departs from the model",
              "pattern '" + shown(pattern) + "': found " + joined(got) + "error " + std::to_string(error) +
                  "; the model: " + joined(want.names) + "error " + std::to_string(want.error));

  for (const std::string& name : got) {
    const int e = fileOpenError(tree, directory + name);
    if (e != 0 && e != EACCES)
      violation("a file found does not exist", "'" + shown(directory + name) + "': " + std::to_string(e));
  }
  return 0;
}
