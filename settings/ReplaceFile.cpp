#include "settings/ReplaceFile.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a chain of symbolic links ends at, taken as stored (a relative target against its
// link's folder), whether or not that file exists yet. Nothing for a chain that never ends.
std::optional<std::string> finalTarget(std::string path)
{
    constexpr int maxLinks = 40;   // as the kernel's own limit
    for (int link = 0; link <= maxLinks; ++link) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            return std::nullopt;
        path = (std::filesystem::path(path).parent_path() / target).string();
    }
    return std::nullopt;
}

// A new file named "<path>.XXXXXX" in the same folder (so the rename cannot cross file systems).
// Created with 0666 like fopen would, so the umask applies as it does to any file we write.
int createBeside(const std::string& path, std::string& tempPath)
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const auto now = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::minstd_rand pick(now ^ (static_cast<unsigned>(getpid()) << 16));
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path + '.';
        for (int i = 0; i < 6; ++i)
            tempPath += letters[pick() % (sizeof letters - 1)];
        const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Makes the rename itself durable.
void syncFolderOf(const std::string& path)
{
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

void replaceFile(const std::string& linkOrFile, const std::function<bool(std::FILE*)>& write)
{
    // A link (a settings file kept in a dotfiles folder) stays; the file it names is replaced.
    const std::optional<std::string> target = finalTarget(linkOrFile);
    if (!target)
        return;
    const std::string& path = *target;
    std::string tempPath;
    const int fd = createBeside(path, tempPath);
    if (fd < 0)
        return;
    struct stat old {};
    if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        fchmod(fd, old.st_mode & 07777);

    std::FILE* out = fdopen(fd, "w");
    if (!out) {
        close(fd);
        unlink(tempPath.c_str());
        return;
    }
    bool written = write(out) && std::fflush(out) == 0 && fsync(fd) == 0;
    written = std::fclose(out) == 0 && written;
    if (!written || std::rename(tempPath.c_str(), path.c_str()) != 0) {
        unlink(tempPath.c_str());
        return;
    }
    syncFolderOf(path);
}
