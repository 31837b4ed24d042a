#include "core/HtmlExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>

#include "core/CDCollects.h"
#include "core/ConstValue.h"
#include "core/QorIniAccess.h"
#include "core/SoftTreeNode.h"
#include "core/VostrelResource.h"
#include "platform/Error.h"
#include "platform/ReplaceFile.h"
#include "platform/Text.h"
#include "platform/UniqueFd.h"

namespace core {

namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

std::string systemReason(int error) { return std::strerror(error); }

// Writes all bytes, retrying after an interruption or a short write.
bool writeAll(int fd, std::string_view bytes, int& error) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Appends text with every CR LF, lone CR and lone LF written as CR LF.
void appendLineEnds(std::string& out, std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    const char* run = p;
    while (p != end) {
        const char c = *p;
        if (c != '\r' && c != '\n') {
            ++p;
            continue;
        }
        out.append(run, p);
        out += kCrLf;
        p += (c == '\r' && p + 1 != end && p[1] == '\n') ? 2 : 1;
        run = p;
    }
    out.append(run, end);
}

// A name shown on a page: as text, with its line breaks as CR LF.
void appendName(std::string& out, std::string_view name) { appendLineEnds(out, HtmlEscape(name)); }

// Finds the tag from pos on, ASCII letter case ignored.
std::size_t findTag(std::string_view text, std::size_t pos) {
    const std::size_t n = kTemplateTag.size();
    while (pos + n <= text.size()) {
        const std::size_t open = text.find('<', pos);
        if (open == std::string_view::npos || open + n > text.size()) break;
        if (platform::equalsIgnoreCase(text.substr(open, n), kTemplateTag)) return open;
        pos = open + 1;
    }
    return std::string_view::npos;
}

// A template split at its tags: the text between them, in its generated
// form, so a page is the pieces joined by the content.
struct SplitTemplate {
    std::vector<std::string> pieces;

    explicit SplitTemplate(std::string_view raw) {
        const std::string text = NormalizeLineEnds(raw);
        std::size_t from = 0;
        for (std::size_t at = findTag(text, 0); at != std::string::npos; at = findTag(text, from)) {
            pieces.emplace_back(text, from, at - from);
            from = at + kTemplateTag.size();
        }
        pieces.emplace_back(text, from);
    }

    // The page with every tag replaced by content, which is in its generated
    // form already and ends in a line break.
    std::string fill(std::string_view content) const {
        std::size_t size = 0;
        for (const auto& piece : pieces) size += piece.size() + content.size();
        std::string out;
        out.reserve(size);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0) out += content;
            out += pieces[i];
        }
        return out;
    }
};

constexpr int kNewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;

// Replaces whatever has the name folder + leaf, a symbolic link included, by
// a file of the bytes. With a descriptor of the folder (dirFd >= 0) the file
// is made relative to it, which spares the kernel walking the folder's path
// for every page; the result is the same file.
void replaceBytesIn(int dirFd, const std::string& folder, const std::string& leaf,
                    std::string_view bytes) {
    std::optional<platform::ReplaceFile> file;
    if (dirFd >= 0)
        file.emplace(dirFd, leaf, folder + leaf);
    else
        file.emplace(folder + leaf);
    file->Write(bytes);
    file->Commit();
}

// Writes a page: a new file is created and written in place; an existing
// name is replaced, never written through.
void writePage(const std::string& folder, const std::string& leaf, std::string_view bytes) {
    const std::string fileName = folder + leaf;
    platform::UniqueFd fd(::open(fileName.c_str(), kNewFileFlags, 0666));
    if (!fd.valid()) {
        if (errno == EEXIST) return replaceBytesIn(-1, folder, leaf, bytes);
        throw platform::FileError("Cannot create " + quoted(fileName) + ": " + systemReason(errno) +
                                  ".");
    }
    int error = 0;
    if (!writeAll(fd.get(), bytes, error)) {
        throw platform::FileError("Cannot write " + quoted(fileName) + ": " + systemReason(error) +
                                  ".");
    }
    if (!fd.close()) {
        throw platform::FileError("Cannot write " + quoted(fileName) + ": " + systemReason(errno) +
                                  ".");
    }
}

std::int64_t parseKey(const std::string& text, const char* what) {
    std::int64_t value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (first == last || ec != std::errc() || ptr != last) {
        throw platform::DbError(std::string("The type cache holds a ") + what + " \"" + text +
                                "\", which is no whole number.");
    }
    return value;
}

void appendCell(std::string& out, std::string_view open, std::string_view value,
                std::string_view close) {
    out += open;
    out += value;
    out += close;
    out += kCrLf;
}

void appendLine(std::string& out, std::string_view line) {
    out += line;
    out += kCrLf;
}

// One block of two cells: a label and a value line given whole.
void appendRow(std::string& out, std::string_view labelCellOpen, const std::string& label,
               const std::string& valueLine) {
    appendLine(out, " <TR>");
    appendCell(out, labelCellOpen, label, "</TD>");
    appendLine(out, valueLine);
    appendLine(out, " </TR>");
}

// A link cell; href is already fit to stand between double quotes.
std::string link(std::string_view href, std::string_view text) {
    std::string out = "  <TD><A HREF=\"";
    out += href;
    out += "\">";
    out += text;
    out += "</A></TD>";
    return out;
}

std::string removeDirTags(std::string text) {
    for (std::size_t at = text.find(kDirTag); at != std::string::npos; at = text.find(kDirTag, at))
        text.erase(at, kDirTag.size());
    return text;
}

// Writes pages on a few threads of their own while the caller reads and
// builds the next ones, with the outcome of writing them in turn: after a
// page fails, the pages before it are written and no page after it is.
// A page whose file is new is created at once (the file system creates
// files in parallel faster than one by one); a page that replaces a file
// waits until every page before it is written. When a page fails, the new
// files of later pages written meanwhile are removed again, so the folder
// holds what writing in turn would have left.
class PageWriter {
public:
    explicit PageWriter(std::string folder) : folder_(std::move(folder)) {
        // Without a descriptor of the folder each page is opened by its full
        // path, which fails as writing in turn fails.
        dirFd_ = ::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        for (int i = 0; i < kWriters; ++i) threads_.emplace_back([this] { run(); });
    }
    ~PageWriter() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            queue_.clear();
        }
        wake_.notify_all();
        turn_.notify_all();
        for (auto& thread : threads_) thread.join();
        if (dirFd_ >= 0) ::close(dirFd_);
    }
    PageWriter(const PageWriter&) = delete;
    PageWriter& operator=(const PageWriter&) = delete;

    // Hands over a page; returns false, taking nothing, once a page failed.
    bool submit(std::string leaf, std::string bytes) {
        std::unique_lock lock(mutex_);
        if (queue_.size() >= kMaxQueued) {
            callerWaiting_ = true;
            room_.wait(lock, [this] { return failed() || queue_.size() <= kMaxQueued / 2; });
            callerWaiting_ = false;
        }
        if (failed()) return false;
        queue_.push_back({submitted_++, std::move(leaf), std::move(bytes)});
        const bool wake = idleWriters_ > 0;
        lock.unlock();
        if (wake) wake_.notify_one();
        return true;
    }

    // Waits until every page handed over is written, or, after a failure,
    // until the pages being written are done and the new files after the
    // failing page are removed again.
    void drain() {
        std::unique_lock lock(mutex_);
        callerWaiting_ = true;
        room_.wait(lock, [this] { return (queue_.empty() || failed()) && inFlight_ == 0; });
        callerWaiting_ = false;
        if (!failed()) return;
        for (const auto& [index, leaf] : created_) {
            if (index > failedIndex_) {
                if (dirFd_ >= 0)
                    ::unlinkat(dirFd_, leaf.c_str(), 0);
                else
                    ::unlink((folder_ + leaf).c_str());
            }
        }
        created_.clear();
    }

    std::size_t submitted() const { return submitted_; }
    // How many pages are written, counted from the first.
    std::size_t written() const { return written_.load(std::memory_order_acquire); }
    // The failure of the first page that failed, if one did.
    std::exception_ptr failure() {
        std::lock_guard lock(mutex_);
        return failure_;
    }

private:
    struct Page {
        std::size_t index;
        std::string leaf;
        std::string bytes;
    };
    static constexpr int kWriters = 3;
    static constexpr std::size_t kMaxQueued = 512;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    bool failed() const { return failedIndex_ != kNone; }

    void run() {
        for (;;) {
            Page page;
            {
                std::unique_lock lock(mutex_);
                ++idleWriters_;
                wake_.wait(lock, [this] { return stopping_ || failed() || !queue_.empty(); });
                --idleWriters_;
                if (stopping_ || failed()) return;
                page = std::move(queue_.front());
                queue_.pop_front();
                ++inFlight_;
                if (callerWaiting_ && queue_.size() <= kMaxQueued / 2) room_.notify_one();
            }
            std::exception_ptr error;
            try {
                write(page);
            } catch (const std::exception&) {
                error = std::current_exception();
            }
            finishPage(page, error);
        }
    }

    // Writes the page. A page that replaces a file (or a link) waits for its
    // turn and is left alone after an earlier page failed.
    void write(const Page& page) {
        const int fd = dirFd_ >= 0 ? ::openat(dirFd_, page.leaf.c_str(), kNewFileFlags, 0666)
                                   : ::open((folder_ + page.leaf).c_str(), kNewFileFlags, 0666);
        if (fd >= 0) {
            platform::UniqueFd file(fd);
            {
                // Recorded first, so a failure of an earlier page removes it
                // even when this page fails too.
                std::lock_guard lock(mutex_);
                created_.emplace(page.index, page.leaf);
            }
            int error = 0;
            if (!writeAll(file.get(), page.bytes, error) || (!file.close() && (error = errno))) {
                throw platform::FileError("Cannot write " + quoted(folder_ + page.leaf) + ": " +
                                          systemReason(error) + ".");
            }
            return;
        }
        if (errno != EEXIST) {
            throw platform::FileError("Cannot create " + quoted(folder_ + page.leaf) + ": " +
                                      systemReason(errno) + ".");
        }
        {
            std::unique_lock lock(mutex_);
            ++waitingTurns_;
            turn_.wait(lock, [&] {
                return stopping_ || written() == page.index ||
                       (failed() && failedIndex_ < page.index);
            });
            --waitingTurns_;
            if (stopping_ || written() != page.index) return;
        }
        replaceBytesIn(dirFd_, folder_, page.leaf, page.bytes);
    }

    void finishPage(const Page& page, const std::exception_ptr& error) {
        std::lock_guard lock(mutex_);
        --inFlight_;
        if (error) {
            if (page.index < failedIndex_) {
                failedIndex_ = page.index;
                failure_ = error;
            }
            queue_.clear();
            wake_.notify_all();
        } else {
            const std::size_t offset = page.index - written();
            if (done_.size() <= offset) done_.resize(offset + 1, 0);
            done_[offset] = 1;
            std::size_t advanced = 0;
            while (!done_.empty() && done_.front()) {
                done_.pop_front();
                ++advanced;
            }
            if (advanced) {
                const std::size_t now = written() + advanced;
                written_.store(now, std::memory_order_release);
                // Pages written in turn need no removal after a failure.
                created_.erase(created_.begin(), created_.lower_bound(now));
            }
        }
        if (waitingTurns_ > 0) turn_.notify_all();
        if (callerWaiting_ && (inFlight_ == 0 || failed())) room_.notify_one();
    }

    const std::string folder_;
    int dirFd_ = -1;
    std::mutex mutex_;
    std::condition_variable wake_;  // pages, a failure or the stop, for the writers
    std::condition_variable room_;  // room in the queue or the end of writing, for the caller
    std::condition_variable turn_;  // a page written or a failure, for replacing pages
    std::deque<Page> queue_;
    std::deque<char> done_;  // pages written after the first one not yet written
    std::map<std::size_t, std::string> created_;  // new files not yet covered by written_
    int idleWriters_ = 0;
    int waitingTurns_ = 0;
    int inFlight_ = 0;
    bool callerWaiting_ = false;
    bool stopping_ = false;
    std::size_t failedIndex_ = kNone;
    std::exception_ptr failure_;
    std::size_t submitted_ = 0;  // the caller's thread only
    std::atomic<std::size_t> written_{0};
    std::vector<std::thread> threads_;
};

// Where an export's pages and progress texts go: straight to the file and
// the callback, or through a PageWriter. With the writer, each progress text
// waits until the pages handed over before it are written, so the caller
// sees the texts of a plain loop in its order, and after a failure no text
// that the plain loop would not have shown.
class PageOutput {
public:
    PageOutput(const HtmlExportContext& ctx, const std::string& folder, bool background)
        : progress_(ctx.progress), folder_(folder) {
        if (background) writer_.emplace(folder);
    }

    void progress(std::string text) {
        if (!progress_) return;
        if (!writer_) {
            progress_(text);
            return;
        }
        pending_.push_back({writer_->submitted(), std::move(text)});
        showWritten();
    }

    // Writes (or hands over) the page "leaf" of the folder. Throws the
    // failure of this page or, with the writer, of an earlier one.
    void page(std::string leaf, std::string bytes) {
        if (!writer_) {
            writePage(folder_, leaf, bytes);
            return;
        }
        if (!writer_->submit(std::move(leaf), std::move(bytes))) raiseFailure();
        showWritten();
    }

    // Waits for the pages handed over and shows the texts that wait for
    // them; throws when a page failed.
    void finish() {
        if (!writer_) return;
        writer_->drain();
        if (writer_->failure()) raiseFailure();
        showWritten();
    }

private:
    struct Pending {
        std::size_t pagesBefore;
        std::string text;
    };

    void showWritten() {
        const std::size_t written = writer_->written();
        while (!pending_.empty() && pending_.front().pagesBefore <= written) {
            const std::string text = std::move(pending_.front().text);
            pending_.pop_front();
            progress_(text);
        }
    }

    [[noreturn]] void raiseFailure() {
        writer_->drain();
        const std::exception_ptr failure = writer_->failure();
        showWritten();
        std::rethrow_exception(failure);
    }

    const std::function<void(const std::string&)>& progress_;
    const std::string& folder_;
    std::optional<PageWriter> writer_;
    std::deque<Pending> pending_;
};

// The menu as it is built. With a sink, the text goes there in pieces of
// some 64 kB, so the menu of a large catalogue is never held whole; without
// one it gathers in text.
class MenuText {
public:
    explicit MenuText(std::function<void(std::string_view)> sink = {}) : sink_(std::move(sink)) {}

    std::string text;

    // Hands the text over once a piece is full.
    void spill() {
        if (sink_ && text.size() >= kPiece) flush();
    }
    void flush() {
        if (!sink_ || text.empty()) return;
        sink_(text);
        text.clear();
    }

private:
    static constexpr std::size_t kPiece = std::size_t{1} << 16;
    std::function<void(std::string_view)> sink_;
};

// "left.htm" as its menu is built: the template's text up to its first tag
// and the menu go to a temporary file as they come; the rest of the template,
// with the menu again at every further tag (copied from the file itself),
// follows once the menu is complete, and only then does the file take its
// name. A failure before leaves no new page.
class MenuPage {
public:
    MenuPage(std::string fileName, const SplitTemplate& layout)
        : fileName_(std::move(fileName)), layout_(layout) {}

    void menu(std::string_view piece) {
        if (layout_.pieces.size() < 2) return;  // no tag: the page shows no menu
        open();
        file_->Write(piece);
    }

    void commit() {
        open();
        const std::size_t menuEnd = file_->Size();
        const std::size_t last = layout_.pieces.size() - 1;
        for (std::size_t i = 1; i <= last; ++i) {
            file_->Write(layout_.pieces[i]);
            if (i < last) file_->CopyWritten(menuStart_, menuEnd - menuStart_);
        }
        file_->Commit();
    }

private:
    void open() {
        if (file_) return;
        file_.emplace(fileName_);
        file_->Write(layout_.pieces.front());
        menuStart_ = file_->Size();
    }

    const std::string fileName_;
    const SplitTemplate& layout_;
    std::optional<platform::ReplaceFile> file_;
    std::size_t menuStart_ = 0;
};

// What one export reads once; unset members are read anew for every type.
struct ExportRun {
    const HtmlExportContext& ctx;
    const std::string& folder;
    PageOutput& out;
    const std::string* exportSet = nullptr;
    const SplitTemplate* pageTemplate = nullptr;
    const SoftPageLabels* labels = nullptr;
};

std::vector<SoftMenuEntry> exportSoftPages(const ExportRun& run, const std::string& sql,
                                           const platform::DbParams& params);
void buildTypeMenu(const ExportRun& run, std::int32_t fatherId, MenuText& menu);

}  // namespace

bool ExportRowShown(std::string_view exportSet, ExportRow row) {
    const auto position = static_cast<std::size_t>(row) - 1;
    return position < exportSet.size() && exportSet[position] == '1';
}

std::string NormalizeLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    appendLineEnds(out, text);
    if (!text.empty() && text.back() != '\r' && text.back() != '\n') out += kCrLf;
    return out;
}

std::string ReplaceTemplateTag(std::string_view text, std::string_view replacement) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = findTag(text, 0); at != std::string_view::npos;
         at = findTag(text, from)) {
        out.append(text.substr(from, at - from));
        out.append(replacement);
        from = at + kTemplateTag.size();
    }
    out.append(text.substr(from));
    return out;
}

bool HasTemplateTag(std::string_view text) {
    return text.find(kTemplateTag) != std::string_view::npos;
}

std::string EncodeHrefQuotes(std::string_view address) {
    std::string out;
    out.reserve(address.size());
    for (const char c : address) {
        if (c == '"')
            out += "%22";
        else
            out += c;
    }
    return out;
}

std::string FileLinkAddress(std::string_view path) {
    std::string out;
    out.reserve(path.size() + 2);
    if (path.starts_with("//")) {
        const std::size_t slashes = std::min(path.find_first_not_of('/'), path.size());
        path.remove_prefix(slashes - 1);
    }
    if (!path.empty() && path.front() != '/' &&
        path.substr(0, path.find('/')).find(':') != std::string_view::npos)
        out += "./";
    static constexpr std::string_view kKept = "/-._~!$'()*+,;=:@";
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || kKept.find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string ChooseHtmlTemplate(const TQorIniAccess& settings, const std::string& appDir) {
    const std::string chosen = settings.GetHtmlTemplate();
    std::error_code ec;
    const auto status = std::filesystem::status(chosen, ec);
    if (!chosen.empty() && !ec && std::filesystem::exists(status) &&
        !std::filesystem::is_directory(status))
        return chosen;
    return appDir + std::string(kFallbackTemplate);
}

void WriteTextFile(const std::string& fileName, std::string_view text) {
    platform::ReplaceFileContent(fileName, NormalizeLineEnds(text));
}

void CopySiteFile(const std::string& source, const std::string& target) {
    platform::UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid()) return;
    struct stat info {};
    if (::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    // Anything of that name, a dangling link too, keeps it.
    if (::lstat(target.c_str(), &info) == 0) return;
    try {
        // The copy is put in place whole, and only while the name is free.
        platform::ReplaceFile out(target);
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                throw platform::ReplaceFileError(source, systemReason(errno));
            }
            out.Write(std::string_view(buffer, static_cast<std::size_t>(n)));
        }
        out.CommitIfAbsent();
    } catch (const platform::ReplaceFileError& e) {
        throw platform::FileError("Cannot copy " + quoted(source) + " to " + quoted(target) + ": " +
                                  e.Reason() + ".");
    }
}

SoftPageLabels SoftPageLabels::Read(const TVostrelResource& resource) {
    auto label = [&](const char* key) { return resource.ReadText("Labels", key); };
    SoftPageLabels l;
    l.Name = label("Lbl_SoftName");
    l.Version = label("Lbl_SoftVerSion");
    l.Systems = label("Lbl_SoftOS");
    l.Author = label("Lbl_SoftAuthor");
    l.Size = label("Lbl_SoftSize");
    l.Intro = label("Lbl_Intro");
    l.HomePage = label("Lbl_SoftHomePage");
    l.Download = label("Lbl_SoftDownLoad");
    l.ClickDown = label("Lbl_ClickDown");
    l.Address = label("Lbl_SoftAddress");
    l.Open = label("Lbl_Softopen");
    return l;
}

std::string SoftPageTable(const SoftPageRow& row, std::string_view exportSet,
                          const SoftPageLabels& labels, const std::string& folder) {
    auto shown = [exportSet](ExportRow r) { return ExportRowShown(exportSet, r); };
    std::string out;
    out.reserve(1024 + row.SoftIntro.size());
    appendLine(out, "<TABLE WIDTH=100% ALIGN=CENTER BORDER=0 cellspacing=\"3\" cellpadding=\"2\">");

    appendLine(out, " <TR>");
    appendCell(out, "  <TD WIDTH=100>", labels.Name, "</TD>");
    appendCell(out, "  <TD>", HtmlEscape(row.SoftName), "</TD>");
    appendLine(out, " </TR>");

    appendLine(out, " <TR>");
    appendCell(out, "  <TD>", labels.Version, "</TD>");
    appendCell(out, "  <TD>", HtmlEscape(row.SoftVersion), "</TD>");
    appendLine(out, " </TR>");

    if (shown(ExportRow::Systems)) {
        appendLine(out, " <TR>");
        appendCell(out, "  <TD>", labels.Systems, "</TD>");
        appendCell(out, "  <TD>", HtmlEscape(row.SoftOS), "</TD>");
        appendLine(out, " </TR>");
        appendLine(out, " <TR>");
    }
    if (shown(ExportRow::Author)) {
        appendLine(out, " <TR>");
        appendCell(out, "  <TD>", labels.Author, "</TD>");
        appendCell(out, "  <TD>", HtmlEscape(row.SoftAuthor), " </TD>");
        appendLine(out, " </TR>");
    }
    if (shown(ExportRow::Size)) {
        appendLine(out, " <TR>");
        appendCell(out, "  <TD>", labels.Size, "</TD>");
        appendCell(out, "  <TD>", std::to_string(row.SoftSize), "K</TD>");
        appendLine(out, " </TR>");
    }

    appendLine(out, " <TR>");
    appendCell(out, "  <TD  valign=\"top\">", labels.Intro, "</TD>");
    appendCell(out, "  <TD>", row.SoftIntro, "</TD>");
    appendLine(out, " </TR>");

    if (shown(ExportRow::HomePage))
        appendRow(out, "  <TD>", labels.HomePage,
                  link(EncodeHrefQuotes(row.SoftHomePage), row.SoftHomePage));
    if (shown(ExportRow::Download))
        appendRow(out, "  <TD>", labels.Download,
                  link(EncodeHrefQuotes(row.SoftDownLoad), labels.ClickDown));
    if (shown(ExportRow::Address)) {
        const std::string address = removeDirTags(GetRelativePath(row.SoftAddress, folder));
        appendRow(out, "  <TD>", labels.Address, link(FileLinkAddress(address), labels.Open));
    }
    appendLine(out, "</TABLE>");
    return out;
}

namespace {

std::vector<SoftMenuEntry> exportSoftPages(const ExportRun& run, const std::string& sql,
                                           const platform::DbParams& params) {
    const HtmlExportContext& ctx = run.ctx;
    const std::string exportSet = run.exportSet ? *run.exportSet : ctx.settings.GetExportSet();
    const std::string templateFile =
        run.pageTemplate ? std::string() : ChooseHtmlTemplate(ctx.settings, ctx.appDir);
    auto shown = [&exportSet](ExportRow r) { return ExportRowShown(exportSet, r); };

    platform::DataSet& data = ctx.data;
    platform::CloseOnExit closer{data};
    data.SetCommandText(sql, params);
    data.Open();

    std::vector<SoftMenuEntry> entries;
    const int count = data.RecordCount();
    entries.reserve(static_cast<std::size_t>(count));
    // Unless the run holds them, the labels and the template are read when
    // the first page needs them.
    std::optional<SoftPageLabels> ownLabels;
    const SoftPageLabels* labels = run.labels;
    std::optional<SplitTemplate> ownTemplate;
    const SplitTemplate* pageTemplate = run.pageTemplate;
    SoftPageRow row;
    for (int i = 0; i < count; ++i) {
        row.SoftName = data.FieldAsString("SoftName");
        run.out.progress("Processing Soft:" + row.SoftName + "......");
        row.SoftVersion = data.FieldAsString("SoftVersion");
        if (shown(ExportRow::Systems)) row.SoftOS = data.FieldAsString("SoftOS");
        if (shown(ExportRow::Author)) row.SoftAuthor = data.FieldAsString("SoftAuthor");
        if (shown(ExportRow::Size)) row.SoftSize = data.FieldAsInteger("SoftSize");
        row.SoftIntro = data.FieldAsString("SoftIntro");
        if (shown(ExportRow::HomePage)) row.SoftHomePage = data.FieldAsString("SoftHomePage");
        if (shown(ExportRow::Download)) row.SoftDownLoad = data.FieldAsString("SoftDownLoad");
        if (shown(ExportRow::Address)) row.SoftAddress = data.FieldAsString("SoftAddress");
        std::string softId = std::to_string(data.FieldAsInteger("SoftID"));

        if (!labels) labels = &ownLabels.emplace(SoftPageLabels::Read(ctx.resource));
        if (!pageTemplate) pageTemplate = &ownTemplate.emplace(ReadWholeFile(templateFile));
        const std::string table =
            NormalizeLineEnds(SoftPageTable(row, exportSet, *labels, run.folder));
        run.out.page("soft" + softId + ".htm", pageTemplate->fill(table));

        entries.push_back({std::move(softId), row.SoftName});
        data.Next();
    }
    return entries;
}

void buildTypeMenu(const ExportRun& run, std::int32_t fatherId, MenuText& menu) {
    const TSoftTypeNode& types = run.ctx.types;
    const std::size_t count = types.Count();

    // The types of each FatherID, in the cache's order.
    std::unordered_map<std::int64_t, std::vector<std::size_t>> children;
    std::vector<std::int64_t> ids(count);
    for (std::size_t i = 0; i < count; ++i) {
        ids[i] = parseKey(types.TypeIDs[i], "TypeID");
        children[parseKey(types.FatherIDs[i], "FatherID")].push_back(i);
    }
    static const std::vector<std::size_t> none;
    auto kidsOf = [&](std::int64_t id) -> const std::vector<std::size_t>& {
        const auto it = children.find(id);
        return it == children.end() ? none : it->second;
    };

    // Depth first without recursion, so any depth of types is fine. A type
    // met again below itself (a circle of FatherIDs) is left out there.
    struct Frame {
        const std::vector<std::size_t>* kids;
        std::size_t next;
        std::size_t type;  // the type whose menu this is; npos at the top
        bool top;          // the FatherID searched is 0
    };
    constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::vector<char> onPath(count, 0);
    std::vector<Frame> stack;
    stack.push_back({&kidsOf(fatherId), 0, npos, fatherId == 0});
    std::string& out = menu.text;

    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.kids->size()) {
            const std::size_t i = (*frame.kids)[frame.next++];
            if (onPath[i]) continue;
            out += "<DIV class=";
            out += frame.top ? "topFolder" : "subFolder";
            out += " id=ID";
            out += types.TypeIDs[i];
            out += "><IMG class=icon height=16 src=\"foldericon.gif\" width=16>";
            appendName(out, types.TypeNames[i]);
            out += kCrLf;
            appendLine(out, "</DIV>");
            out += "  <DIV class=sub id=ID";
            out += types.TypeIDs[i];
            out += "Sub>";
            out += kCrLf;
            onPath[i] = 1;
            stack.push_back({&kidsOf(ids[i]), 0, i, ids[i] == 0});
            continue;
        }
        const std::size_t i = frame.type;
        stack.pop_back();
        if (i == npos) break;
        onPath[i] = 0;
        // The child types' menu ends with one line end of its own.
        out += kCrLf;
        const std::vector<SoftMenuEntry> softs =
            exportSoftPages(run, "select * from SoftDetail where SoftChildID = ? order by softname",
                            {platform::DbValue(ids[i])});
        for (const SoftMenuEntry& soft : softs) {
            appendLine(
                out, "<DIV class=subItem><IMG class=icon height=16 src=\"fileicon.gif\" width=16>");
            out += "<a href='soft";
            out += soft.SoftID;
            out += ".htm' target='right'>";
            out += kCrLf;
            appendName(out, soft.SoftName);
            out += kCrLf;
            appendLine(out, "</a></DIV>");
            run.out.progress(soft.SoftName);
            menu.spill();
        }
        appendLine(out, "  </DIV>");
        menu.spill();
    }
}

}  // namespace

std::vector<SoftMenuEntry> ExportSoftPages(const HtmlExportContext& ctx, const std::string& folder,
                                           const std::string& sql,
                                           const platform::DbParams& params) {
    PageOutput out(ctx, folder, false);
    return exportSoftPages(ExportRun{ctx, folder, out}, sql, params);
}

std::string BuildHtmlTypeMenu(const HtmlExportContext& ctx, std::int32_t fatherId,
                              const std::string& folder) {
    PageOutput out(ctx, folder, false);
    MenuText menu;
    buildTypeMenu(ExportRun{ctx, folder, out}, fatherId, menu);
    return std::move(menu.text);
}

void ExportToHtml(const HtmlExportContext& ctx, std::int32_t fatherId, const std::string& folder) {
    const std::string templateText = ReadWholeFile(ChooseHtmlTemplate(ctx.settings, ctx.appDir));
    // The labels, ExportSet and the template are read once for all pages.
    const SoftPageLabels labels = SoftPageLabels::Read(ctx.resource);
    const std::string exportSet = ctx.settings.GetExportSet();
    const SplitTemplate pageTemplate(templateText);

    // The menu goes into "left.htm" as it is built.
    MenuPage left(folder + "left.htm", pageTemplate);
    MenuText menu([&left](std::string_view piece) { left.menu(piece); });
    std::string& block = menu.text;
    appendLine(block, " <DIV class=outer style=\"MARGIN: 10px; WIDTH: 180px\">");
    appendLine(block, " <DIV class=inner style=\"WIDTH: 180px\">");
    appendLine(block, " <DIV class=favMenu id=aMenu>");
    {
        PageOutput out(ctx, folder, ctx.writeInBackground);
        const ExportRun run{ctx, folder, out, &exportSet, &pageTemplate, &labels};
        try {
            buildTypeMenu(run, fatherId, menu);
        } catch (...) {
            // A page handed over before this failure may have failed first.
            out.finish();
            throw;
        }
        out.finish();
    }
    block += kCrLf;
    appendLine(block, "</DIV></DIV></DIV>");
    appendLine(block, "<DIV class=scrollButton id=aMenuUp>5</DIV>");
    appendLine(block, "<DIV class=scrollButton id=aMenuDown>6</DIV>");
    menu.flush();
    left.commit();

    for (const std::string_view name : kSiteFiles) {
        CopySiteFile(ctx.appDir + "htmlresources/" + std::string(name), folder + std::string(name));
    }
}

}  // namespace core
