#include "common/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct DescriptorCloser {
    int fd;
    ~DescriptorCloser() { ::close(fd); }
};

// The replaced files still open while a ReplacedFilesHeld lives; GUI thread only.
struct HeldFiles {
    int Holders = 0;
    std::vector<int> Files;
};
HeldFiles& Held() {
    static HeldFiles held;
    return held;
}

// Closing the last reference to a replaced file frees its blocks: done on a thread that the
// program's end does not wait for.
void LetGo(std::vector<int> files) {
    if (files.empty()) return;
    try {
        std::thread([files] {
            for (int fd : files) ::close(fd);
        }).detach();
    } catch (const std::system_error&) {
        for (int fd : files) ::close(fd);
    }
}

AtomicWriteHook& Hook() {
    static AtomicWriteHook hook;
    return hook;
}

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

// The disk is set to work on each piece as soon as it is in the cache, while the next piece is
// copied: the sync that ends the save then waits for the last pieces, not for the whole file.
constexpr std::size_t kWritebackPiece = std::size_t{4} << 20;

bool WriteAllStartingWriteback(int fd, std::string_view bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const std::size_t piece = std::min(kWritebackPiece, bytes.size() - done);
        if (!WriteAll(fd, bytes.substr(done, piece))) return false;
        // Only a head start: whatever it does not send, the fsync after it does.
        ::sync_file_range(fd, static_cast<off_t>(done), static_cast<off_t>(piece),
                          SYNC_FILE_RANGE_WRITE);
        done += piece;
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
bool RewriteInPlace(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
              ::fsync(fd) == 0;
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

bool ProcessAlive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    // A data file that is a link is written where the link leads, so the link stays a link
    // and the real data keeps being updated.
    const std::string target = FollowLinks(path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // A rename replaces a file whatever its own permissions: ask first, as a plain rewrite
    // would be refused.
    if (exists && ::access(target.c_str(), W_OK) != 0) return false;

    static std::atomic<unsigned> counter{0};
    const std::string temp = target + std::string(kAtomicTempMarker) + "." +
                             std::to_string(::getpid()) + "." + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A folder that takes no new file can still hold a file that may be rewritten.
        const bool folderRefused = errno == EACCES || errno == EPERM;
        return exists && folderRefused && RewriteInPlace(target, bytes);
    }
    // Replacing a file of many megabytes costs the kernel its pages and blocks, a good part
    // of the save if the rename paid it. The old file is held open over the rename: its
    // cached pages are dropped on another core while this one writes and waits for the disk,
    // and its blocks are freed by the last close, later and elsewhere (LetGo).
    const int oldFile = exists ? ::open(target.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    std::thread dropOldPages;
    if (oldFile >= 0) {
        try {
            dropOldPages =
                std::thread([oldFile] { ::posix_fadvise(oldFile, 0, 0, POSIX_FADV_DONTNEED); });
        } catch (const std::system_error&) {
        }
    }
    const auto releaseOldFile = [&dropOldPages, oldFile] {
        if (dropOldPages.joinable()) dropOldPages.join();
        if (oldFile < 0) return;
        if (Held().Holders > 0)
            Held().Files.push_back(oldFile);
        else
            LetGo({oldFile});
    };
    bool ok = WriteAllStartingWriteback(fd, bytes) && ::fsync(fd) == 0;
    // Keep the permissions of the file being replaced.
    if (ok && exists) ::fchmod(fd, old.st_mode & 07777);
    ok = (::close(fd) == 0) && ok;
    if (ok && Hook()) ok = Hook()(temp);
    if (!ok) {
        ::unlink(temp.c_str());
        releaseOldFile();
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        // A sticky folder lets us make files but not replace someone else's.
        const bool folderRefused = errno == EACCES || errno == EPERM;
        ::unlink(temp.c_str());
        releaseOldFile();
        return exists && folderRefused && RewriteInPlace(target, bytes);
    }
    SyncFolder(FolderOf(target));
    releaseOldFile();
    return true;
}

bool AppendRecordSynced(const std::string& path, std::string_view record) {
    if (record.empty()) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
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

void SetAtomicWriteHookForTesting(AtomicWriteHook hook) { Hook() = std::move(hook); }

ReplacedFilesHeld::ReplacedFilesHeld() {
    ++Held().Holders;
}

ReplacedFilesHeld::~ReplacedFilesHeld() {
    if (--Held().Holders > 0) return;
    LetGo(std::move(Held().Files));
    Held().Files.clear();
}
