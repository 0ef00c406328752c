/*
 * Answers path look-ups from nodes held in one vector, with folder entries and parents kept as
 * indexes into it and node 0 as the root. Tests lay the tree out through make(), which reports a
 * layout mistake by throwing std::logic_error. The FileTree queries go through walk(), which
 * returns an errno value instead and checks search rights on the way. Opening then adds the checks
 * on read rights and type, and hands out a listing or a byte source.
 */
#include "support/memory_file_tree.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/failure.h"

namespace jabberix::test_support {

namespace {

/// As many links as the kernel follows in one look-up before it gives up.
constexpr unsigned kMaxLinks = 40;

/// The next component of a path from *at on, *at moved past it; "" at the end.
std::string_view nextComponent(std::string_view path, std::size_t* at) {
  while (*at < path.size() && path[*at] == '/') ++*at;
  std::size_t start = *at;
  while (*at < path.size() && path[*at] != '/') ++*at;
  return path.substr(start, *at - start);
}

// With "a/b//", the position after "b" counts as the end, so "b" is still the last component.
bool onlySlashesFrom(std::string_view path, std::size_t at) {
  return path.find_first_not_of('/', at) == std::string_view::npos;
}

/// A file's bytes, shared with the tree so that opening copies nothing.
class BytesSource : public ByteSource {
 public:
  explicit BytesSource(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}
  std::size_t read(char* buffer, std::size_t size) override {
    // pos_ never passes the size, so the subtraction cannot wrap. Ten bytes read through a
    // four-byte buffer come as 4, 4, 2 and then 0 for the end.
    std::size_t n = std::min(size, bytes_->size() - pos_);
    if (n > 0) std::memcpy(buffer, bytes_->data() + pos_, n);
    pos_ += n;
    return n;
  }

 private:
  // Shared ownership keeps the bytes readable after the tree replaces the file or is cleared.
  std::shared_ptr<const std::string> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

// Holds a reference to the tree and a node index, so the tree must outlive the listing and must
// not be cleared or laid out anew while it is in use.
class MemoryFileTree::Listing : public DirectoryListing {
 public:
  Listing(const MemoryFileTree& tree, std::size_t folder) : tree_(tree), folder_(folder) {}

  int forEachEntry(const std::function<void(const DirectoryEntry&)>& visit) override {
    // As Linux lists them: what an entry is, but for a link, and only in a
    // folder that can be searched.
    const auto& entries = tree_.nodes_[folder_].entries;
    // entries refers into nodes_, so visit must not add to the tree: a growing vector would move
    // the nodes under this loop.
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const Type type = tree_.nodes_[entries[i].second].type;
      std::optional<FileKind> kind;
      if (type != Type::Link && tree_.nodes_[folder_].searchable) kind = kindOfType(type);
      visit(DirectoryEntry{entries[i].first, kind});
    }
    return 0;
  }

  int kindOf(std::string_view entry, FileKind* kind) override {
    std::size_t found = 0;
    if (int e = tree_.walk(folder_, entry, true, &found, 0); e != 0) return e;
    *kind = kindOfType(tree_.nodes_[found].type);
    return 0;
  }

 private:
  const MemoryFileTree& tree_;
  std::size_t folder_;
};

FileKind MemoryFileTree::kindOfType(Type type) {
  if (type == Type::File) return FileKind::Regular;
  if (type == Type::Folder) return FileKind::Directory;
  return FileKind::Other;
}

MemoryFileTree::MemoryFileTree() { clear(); }

// The root is its own parent (index 0), which makes ".." at the root stay there. Every index
// handed out before is void afterwards.
void MemoryFileTree::clear() {
  nodes_.resize(1);
  nodes_[0] = Node{};
  working_ = 0;
}

// Compares names byte for byte, so names differing only in case are separate entries. A node that
// is not a folder has no entries and gives 0.
std::size_t MemoryFileTree::entry(std::size_t folder, std::string_view name) const {
  for (const auto& [entryName, node] : nodes_[folder].entries)
    if (entryName == name) return node;
  return 0;
}

int MemoryFileTree::walk(std::size_t start, std::string_view path, bool followLast, std::size_t* found,
                         unsigned depth) const {
  // An empty path is an error, not the starting folder; openDirectory() puts "." in its place
  // before it calls.
  if (path.empty()) return ENOENT;
  std::size_t at = 0;
  std::size_t current = path.front() == '/' ? 0 : start;
  const bool trailingSlash = path.back() == '/';
  for (;;) {
    std::string_view component = nextComponent(path, &at);
    if (component.empty()) break;
    const bool last = onlySlashesFrom(path, at);
    const Node& folder = nodes_[current];
    // Checked before "." and ".." are handled, so "file/." gives ENOTDIR as well.
    if (folder.type != Type::Folder) return ENOTDIR;
    if (!folder.searchable) return EACCES;
    if (component == ".") continue;
    if (component == "..") {
      // Because a followed link leaves current at its target, ".." leads to the target's parent:
      // with /a/l linking to /b/c, "/a/l/.." is /b.
      current = folder.parent;
      continue;
    }
    std::size_t next = entry(current, component);
    if (next == 0) return ENOENT;
    // A link on the way is always followed. One at the end is followed on request or when a slash
    // comes after it: "l" can name the link itself, "l/" what it leads to.
    if (nodes_[next].type == Type::Link && (!last || followLast || trailingSlash)) {
      // A link to itself recurses until depth is 40, and the next step returns ELOOP, which ends
      // the recursion.
      if (depth + 1 > kMaxLinks) return ELOOP;
      std::size_t reached = 0;
      // The target is resolved from the folder that holds the link, not from the working
      // directory. As followLast is true here, reached is never a link.
      if (int e = walk(current, nodes_[next].target, true, &reached, depth + 1); e != 0) return e;
      next = reached;
    }
    current = next;
  }
  if (trailingSlash && nodes_[current].type != Type::Folder) return ENOTDIR;
  *found = current;
  return 0;
}

int MemoryFileTree::walk(std::string_view path, bool followLast, std::size_t* found) const {
  return walk(working_, path, followLast, found, 0);
}

std::size_t MemoryFileTree::make(std::string_view path, Type type, bool create) {
  std::size_t at = 0;
  std::size_t current = !path.empty() && path.front() == '/' ? 0 : working_;
  for (;;) {
    std::string_view component = nextComponent(path, &at);
    // Reached for an empty path, for "/" and for a path ending in "." or "..": the folder arrived
    // at is returned and type plays no part.
    if (component.empty()) return current;
    const bool last = onlySlashesFrom(path, at);
    if (component == ".") continue;
    if (component == "..") {
      current = nodes_[current].parent;
      continue;
    }
    std::size_t next = entry(current, component);
    if (next != 0 && !last && nodes_[next].type == Type::Link) {
      std::size_t reached = 0;
      // Unlike the rest of make(), this walk does check search rights along the target. Depth
      // starts at 1 because one link is already being followed.
      if (walk(current, nodes_[next].target, true, &reached, 1) != 0)
        throw std::logic_error("a link on the way that leads nowhere: " + std::string(path));
      next = reached;
    }
    if (next == 0 && !create) throw std::logic_error("no such entry: " + std::string(path));
    if (!create) {
      if (last) return next;
    } else if (next == 0) {
      // The index is taken before push_back(), and the folder is addressed by index again
      // afterwards, since growth may move the nodes.
      next = nodes_.size();
      Node made;
      made.type = last ? type : Type::Folder;
      made.parent = current;
      nodes_.push_back(std::move(made));
      nodes_[current].entries.emplace_back(component, next);
    } else if (last && !(type == Type::Folder && nodes_[next].type == Type::Folder)) {
      Node replaced;
      replaced.type = type;
      replaced.parent = current;
      nodes_[next] = std::move(replaced);
    }
    if (!last && nodes_[next].type != Type::Folder)
      throw std::logic_error("a file on the way to " + std::string(path));
    if (last) return next;
    current = next;
  }
}

void MemoryFileTree::file(std::string_view path, std::string_view bytes) {
  std::size_t node = make(path, Type::File);
  nodes_[node].bytes = std::make_shared<const std::string>(bytes);
}

void MemoryFileTree::folder(std::string_view path) { make(path, Type::Folder); }

// The target is not looked up here, so a link may dangle or be made before what it points to.
void MemoryFileTree::link(std::string_view path, std::string_view target) {
  std::size_t node = make(path, Type::Link);
  nodes_[node].target.assign(target);
}

void MemoryFileTree::special(std::string_view path) { make(path, Type::Special); }

void MemoryFileTree::setReadable(std::string_view path, bool readable) {
  // With create false the type is ignored, and a missing path throws rather than being made.
  nodes_[make(path, Type::File, false)].readable = readable;
}

void MemoryFileTree::setSearchable(std::string_view path, bool searchable) {
  nodes_[make(path, Type::Folder, false)].searchable = searchable;
}

void MemoryFileTree::changeDirectory(std::string_view path) {
  std::size_t node = make(path, Type::Folder);
  if (nodes_[node].type != Type::Folder) throw std::logic_error("not a folder: " + std::string(path));
  working_ = node;
}

bool MemoryFileTree::exists(const std::string& path) {
  std::size_t node = 0;
  // A link at the end is not followed, so a dangling link exists, though kindOf() gives ENOENT for
  // it.
  return walk(path, false, &node) == 0;
}

int MemoryFileTree::kindOf(const std::string& path, FileKind* kind) {
  std::size_t node = 0;
  if (int e = walk(path, true, &node); e != 0) return e;
  *kind = kindOfType(nodes_[node].type);
  return 0;
}

std::unique_ptr<DirectoryListing> MemoryFileTree::openDirectory(const std::string& path, int* error) {
  std::size_t node = 0;
  *error = walk(path.empty() ? std::string_view(".") : std::string_view(path), true, &node);
  if (*error == 0 && nodes_[node].type != Type::Folder) *error = ENOTDIR;
  if (*error == 0 && !nodes_[node].readable) *error = EACCES;
  if (*error != 0) return nullptr;
  return std::make_unique<Listing>(*this, node);
}

std::unique_ptr<ByteSource> MemoryFileTree::openFile(const std::string& path, std::string_view, int* error) {
  std::size_t node = 0;
  *error = walk(path, true, &node);
  // Read rights come before the type, so an unreadable folder gives EACCES, not EISDIR.
  if (*error == 0 && !nodes_[node].readable) *error = EACCES;
  if (*error != 0) return nullptr;
  // As Linux opens it: a file that is not a regular one is let go again.
  const Node& n = nodes_[node];
  if (n.type != Type::File) {
    *error = n.type == Type::Folder ? EISDIR : kNotRegularFile;
    return nullptr;
  }
  return std::make_unique<BytesSource>(n.bytes);
}

}  // namespace jabberix::test_support
