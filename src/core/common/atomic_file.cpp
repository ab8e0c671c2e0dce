#include "core/common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

struct DescriptorCloser {
    int fd;
    ~DescriptorCloser() { ::close(fd); }
};

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

bool WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Written a piece at a time, so that a save needs no copy of the whole file; false when `stop`
// is set part way.
bool WriteContents(int fd, const FileContents& contents, const std::atomic<bool>* stop) {
    std::string room;
    for (std::size_t done = 0; done < contents.Size();) {
        if (stop && *stop) return false;
        const std::string_view bytes = contents.Piece(done, contents.Size() - done, room);
        if (bytes.empty() || !WriteAll(fd, bytes)) return false;
        done += bytes.size();
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The file a chain of symbolic links ends at (the path itself when it is no link). A link
// that leads nowhere yet names the file to be made.
std::string FollowLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return path;
        link.resize(static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : FolderOf(path) + link;
    }
    return path;
}

// Not atomic: only for a folder where no temporary can be made. The file is written from its
// start, cut to the new length and synced.
bool RewriteInPlace(const std::string& path, const FileContents& contents) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string room;
    bool ok = true;
    for (std::size_t done = 0; ok && done < contents.Size();) {
        const std::string_view bytes = contents.Piece(done, contents.Size() - done, room);
        ok = !bytes.empty() && WriteAll(fd, bytes);
        done += bytes.size();
    }
    ok = ok && ::ftruncate(fd, static_cast<off_t>(contents.Size())) == 0 && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    return ok;
}

// The process id a temporary's name carries after the marker, or 0.
pid_t WriterOfTemporary(const std::string& name) {
    const std::size_t at = name.find(kAtomicTempMarker);
    std::size_t pos = at + kAtomicTempMarker.size();
    if (pos >= name.size() || name[pos] != '.') return 0;
    long pid = 0;
    for (++pos; pos < name.size() && name[pos] >= '0' && name[pos] <= '9'; ++pos) {
        pid = pid * 10 + (name[pos] - '0');
        if (pid > 1 << 30) return 0;
    }
    return static_cast<pid_t>(pid);
}

bool ProcessAlive(pid_t pid) {
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// The file a save replaces: where the links lead, and what it is now.
struct SaveTarget {
    std::string Path;
    bool Exists = false;
    mode_t Mode = 0;
};

// False when the file may not be replaced: a rename replaces a file whatever its own
// permissions, so they are asked first, as a plain rewrite would be refused.
bool FindTarget(const std::string& path, SaveTarget& target) {
    // A data file that is a link is written where the link leads, so the link stays a link
    // and the real data keeps being updated.
    target.Path = FollowLinks(path);
    struct stat old {};
    target.Exists = ::stat(target.Path.c_str(), &old) == 0;
    target.Mode = old.st_mode & 07777;
    return !target.Exists || ::access(target.Path.c_str(), W_OK) == 0;
}

std::string TemporaryFor(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    return target + std::string(kAtomicTempMarker) + "." + std::to_string(::getpid()) + "." +
           std::to_string(counter++);
}

// The temporary made, written whole and synced, with the replaced file's permissions; false
// (and no temporary left) otherwise, or when `stop` is set before the end.
bool WriteTemporary(int fd, const std::string& temp, const SaveTarget& target,
                    const FileContents& contents, const std::atomic<bool>* stop) {
    bool ok = WriteContents(fd, contents, stop) && !(stop && *stop) && ::fsync(fd) == 0;
    // Keep the permissions of the file being replaced.
    if (ok && target.Exists) ::fchmod(fd, target.Mode);
    ok = (::close(fd) == 0) && ok;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// The written temporary renamed over the target, the folder synced.
bool PutInPlace(const std::string& temp, const SaveTarget& target, const FileContents& contents,
                const BeforeRename* beforeRename) {
    if (beforeRename && !beforeRename->Proceed(temp)) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), target.Path.c_str()) != 0) {
        // A sticky folder lets us make files but not replace someone else's.
        const bool folderRefused = errno == EACCES || errno == EPERM;
        ::unlink(temp.c_str());
        return target.Exists && folderRefused && RewriteInPlace(target.Path, contents);
    }
    SyncFolder(FolderOf(target.Path));
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const FileContents& contents,
                         const BeforeRename* beforeRename) {
    SaveTarget target;
    if (!FindTarget(path, target)) return false;
    const std::string temp = TemporaryFor(target.Path);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (fd < 0) {
        // A folder that takes no new file can still hold a file that may be rewritten.
        const bool folderRefused = errno == EACCES || errno == EPERM;
        return target.Exists && folderRefused && RewriteInPlace(target.Path, contents);
    }
    return WriteTemporary(fd, temp, target, contents, nullptr) &&
           PutInPlace(temp, target, contents, beforeRename);
}

struct AtomicWriteAhead::Writing {
    std::string Path;
    std::optional<BytesContents> OwnBytes;  // when made from bytes
    const FileContents* Contents = nullptr;
    const BeforeRename* Check = nullptr;
    std::string TargetPath;  // where the links led when the writing began
    std::string Temp;
    std::atomic<bool> Stop{false};
    bool Written = false;  // read only after the thread is joined
    std::thread Thread;
};

AtomicWriteAhead::AtomicWriteAhead(const std::string& path, std::string_view bytes,
                                   const BeforeRename* beforeRename)
    : m_writing(std::make_unique<Writing>()) {
    m_writing->OwnBytes.emplace(bytes);
    m_writing->Check = beforeRename;
    Begin(path, *m_writing->OwnBytes);
}

AtomicWriteAhead::AtomicWriteAhead(const std::string& path, const FileContents& contents,
                                   const BeforeRename* beforeRename)
    : m_writing(std::make_unique<Writing>()) {
    m_writing->Check = beforeRename;
    Begin(path, contents);
}

void AtomicWriteAhead::Begin(const std::string& path, const FileContents& contents) {
    Writing& w = *m_writing;
    w.Path = path;
    w.Contents = &contents;
    SaveTarget target;
    if (!FindTarget(path, target)) return;
    w.TargetPath = target.Path;
    w.Temp = TemporaryFor(target.Path);
    const int fd = ::open(w.Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (fd < 0) return;
    try {
        w.Thread = std::thread([&w, fd, target] {
            w.Written = WriteTemporary(fd, w.Temp, target, *w.Contents, &w.Stop);
        });
    } catch (const std::system_error&) {
        ::close(fd);
        ::unlink(w.Temp.c_str());
    }
}

AtomicWriteAhead::~AtomicWriteAhead() {
    if (!m_writing) return;
    m_writing->Stop = true;
    if (m_writing->Thread.joinable()) m_writing->Thread.join();
    if (m_writing->Written) ::unlink(m_writing->Temp.c_str());
}

bool AtomicWriteAhead::Commit() {
    Writing& w = *m_writing;
    if (w.Thread.joinable()) w.Thread.join();
    if (!w.Written) return false;
    w.Written = false;  // from here on the temporary is PutInPlace's
    // What the file is now decides, as for any save: it may have been made, replaced or
    // locked since the writing began.
    SaveTarget target;
    if (!FindTarget(w.Path, target) || target.Path != w.TargetPath) {
        ::unlink(w.Temp.c_str());
        return false;
    }
    if (target.Exists) ::chmod(w.Temp.c_str(), target.Mode);
    return PutInPlace(w.Temp, target, *w.Contents, w.Check);
}

bool AppendRecordSynced(const std::string& path, std::string_view record) {
    if (record.empty()) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, kNewFileMode);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    const off_t size = ok ? info.st_size : 0;
    const off_t whole = size - size % static_cast<off_t>(record.size());
    ok = ok && (whole == size || ::ftruncate(fd, whole) == 0) &&
         ::lseek(fd, whole, SEEK_SET) == whole && WriteAll(fd, record) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    // A file just made is only there for sure once its folder is synced too.
    if (ok && whole == 0) SyncFolder(FolderOf(path));
    return ok;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Closed however the reading ends, a file too big for memory included.
    const DescriptorCloser closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) return false;
    if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return ok;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

void RemoveStaleTemporaries(const std::string& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        // A temporary of a save still running in another copy of the program is not ours.
        if (name.find(kAtomicTempMarker) != std::string::npos && entry.is_regular_file(ec) &&
            !ProcessAlive(WriterOfTemporary(name)))
            std::filesystem::remove(entry.path(), ec);
    }
}
