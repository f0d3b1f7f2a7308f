/*
 * Hands a message to the desktop's mail program through xdg-email, or writes it as a message file
 * when that fails. The send method first tries runXdgEmail, which finds the program, puts the
 * attachments on disk and runs it with their paths. A failing step there returns an Error, which
 * send turns into a log line and the fallback, so a caller sees an Error only when the message
 * file fails too.
 */
#include "platform/mail/XdgEmailComposer.h"

#include "platform/device/ProgramPath.h"
#include "platform/device/ProgramRun.h"
#include "platform/device/SchemeRegistry.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/mail/EmlMailComposer.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace mail {
namespace {

// A new folder only the user can enter, in the runtime folder.
foundation::Result<std::filesystem::path> privateFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    std::filesystem::path parent =
        runtime && *runtime ? std::filesystem::path(runtime) : std::filesystem::temp_directory_path(error);
    std::string pattern = (parent / "orvelle-mail-XXXXXX").string();
    // mkdtemp replaces the six X's inside the string itself, so pattern holds the real folder name
    // afterwards; the folder is made with mode 0700.
    if (!::mkdtemp(pattern.data()))
        return foundation::Error::fromErrno("mail: make a folder in " + parent.string(), errno);
    return std::filesystem::path(pattern);
}

// A file name from an attachment's name: no folder part, nothing hidden.
std::string fileName(const std::string& name) {
    std::string file;
    // The cast keeps UTF-8 bytes from 0x80 up: as a signed char they would be negative and turn
    // into '_'. "a/b.txt" becomes "a_b.txt".
    for (char c : name)
        file += c == '/' || static_cast<unsigned char>(c) < 0x20 ? '_' : c;
    // ".profile" becomes "attachment.profile" and an empty name "attachment".
    if (file.empty() || file.front() == '.')
        file = "attachment" + file;
    return file;
}

foundation::Result<std::filesystem::path> writeAttachment(const std::filesystem::path& folder,
                                                          const MailAttachment& attachment) {
    std::string name = fileName(attachment.name);
    // Attachments may share a name: a second "a.jpg" is created as "a.jpg-2". O_EXCL makes open
    // fail on a taken name instead of overwriting it, and when the hundredth name is taken too,
    // that failure is returned.
    for (int number = 1;; ++number) {
        std::filesystem::path file = folder / (number == 1 ? name : name + "-" + std::to_string(number));
        int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0 && errno == EEXIST && number < 100)
            continue;
        if (descriptor < 0)
            return foundation::Error::fromErrno("mail: create " + file.string(), errno);
        bool written = foundation::File::writeAll(descriptor, attachment.bytes);
        // Saved here because close may change errno.
        int writeError = errno;
        ::close(descriptor);
        if (!written)
            return foundation::Error::fromErrno("mail: write " + file.string(), writeError);
        return file;
    }
}

// Hands the message to xdg-email; an Error when it could not be handed.
foundation::Result<void> runXdgEmail(const MailMessage& message, double waitAtMost) {
    // Looked up before any attachment is written, so a missing program leaves no files behind.
    std::string program = device::findProgram("xdg-email");
    if (program.empty())
        return foundation::Error("mail: xdg-email is not installed (package xdg-utils)");
    std::vector<std::string> arguments{"--utf8", "--subject", message.subject, "--body", message.body};
    if (!message.attachments.empty()) {
        auto folder = privateFolder();
        if (!folder)
            return folder.error();
        for (const MailAttachment& attachment : message.attachments) {
            auto file = writeAttachment(*folder, attachment);
            if (!file)
                return file.error();
            arguments.push_back("--attach");
            arguments.push_back(file->string());
        }
    }
    auto status = device::runProgram(program, arguments, waitAtMost);
    if (!status)
        return status.error().withContext("mail");
    if (*status != 0)
        return foundation::Error("mail: xdg-email failed with status " + std::to_string(*status));
    return {};
}

} // namespace

bool XdgEmailComposer::isUsable() {
    return !device::findProgram("xdg-email").empty() && !device::SchemeRegistry::handler("mailto").empty();
}

foundation::Result<std::string> XdgEmailComposer::send(const MailMessage& message) {
    auto handed = runXdgEmail(message, m_waitAtMost);
    if (handed)
        return std::string();
    foundation::logf("{}; the message is written to a file instead", handed.error().message());
    return EmlMailComposer(m_fallbackFolder).send(message);
}

} // namespace mail
