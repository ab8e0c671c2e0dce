#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// What a save writes, handed over a piece at a time, so that data kept in memory in another
// form than the file's (the compact invoice records) is written without making the whole
// file first.
class FileContents {
  public:
    virtual ~FileContents() = default;
    virtual std::size_t Size() const = 0;
    // The file's next bytes from offset (< Size()) on: at least one and at most length of
    // them. `room` may hold them.
    virtual std::string_view Piece(std::size_t offset, std::size_t length,
                                   std::string& room) const = 0;
};

// Bytes that are in memory as the file holds them.
class BytesContents final : public FileContents {
  public:
    explicit BytesContents(std::string_view bytes) : m_bytes(bytes) {}
    std::size_t Size() const override { return m_bytes.size(); }
    std::string_view Piece(std::size_t offset, std::size_t length, std::string&) const override {
        return m_bytes.substr(offset, length);
    }

  private:
    std::string_view m_bytes;
};

// The data files hold the clients' data: a file the program makes is for its owner only. A file
// replaced keeps the permissions it had.
inline constexpr unsigned kNewFileMode = 0600;

// Asked after a save's temporary is written and synced, before it is renamed over the file:
// false stops the save there, as a crash between the two steps would. Tests hand one to the
// save they make fail; the program gives none.
class BeforeRename {
  public:
    virtual bool Proceed(const std::string& tempPath) const = 0;

  protected:
    ~BeforeRename() = default;
};

// Every data file is written through here: the bytes go to a temporary file in the same
// folder, are flushed and synced, and the temporary is renamed over the old file. Any failure
// leaves the old file whole and removes the temporary.
bool WriteFileAtomically(const std::string& path, const FileContents& contents,
                         const BeforeRename* beforeRename = nullptr);
inline bool WriteFileAtomically(const std::string& path, std::string_view bytes,
                                const BeforeRename* beforeRename = nullptr) {
    return WriteFileAtomically(path, BytesContents(bytes), beforeRename);
}

// A save begun before it is asked for: the temporary is written and synced on a helper thread
// while the user still decides, so that the save itself only has to put it in place. The
// contents (or bytes) are read until Commit or the end of this object: they must neither
// change nor go away before. Dropped without a Commit, the writing stops and the temporary is
// removed.
class AtomicWriteAhead {
  public:
    AtomicWriteAhead(const std::string& path, const FileContents& contents,
                     const BeforeRename* beforeRename = nullptr);
    AtomicWriteAhead(const std::string& path, std::string_view bytes,
                     const BeforeRename* beforeRename = nullptr);
    ~AtomicWriteAhead();
    AtomicWriteAhead(const AtomicWriteAhead&) = delete;
    AtomicWriteAhead& operator=(const AtomicWriteAhead&) = delete;

    // Waits for the writing, then replaces the file as WriteFileAtomically would. False when
    // nothing was replaced (no temporary is left then): the caller saves the usual way, which
    // also reports what went wrong. Once only.
    bool Commit();

  private:
    void Begin(const std::string& path, const FileContents& contents);

    struct Writing;
    std::unique_ptr<Writing> m_writing;
};

// Appends one record to a file of records of record.size() bytes, made when missing, and
// syncs it before returning. A piece that an earlier append left cut short is cut off first,
// so every record stays at a multiple of the record size.
bool AppendRecordSynced(const std::string& path, std::string_view record);

// Whole-file read. Returns false when the file cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
bool FileExists(const std::string& path);

// Temporaries are named after their target with this suffix and a unique tail.
inline constexpr std::string_view kAtomicTempMarker = ".zenfa-tmp";

// Removes temporaries that an interrupted save left in a folder (run at start-up): those
// whose writing process is gone, never the live one of another copy's save.
void RemoveStaleTemporaries(const std::string& folder);
