/*
 * Checks mail composing by reading the results back: the text from format is parsed again by
 * readBack, message files are compared byte for byte, and xdg-email is replaced by a shell script
 * that records its arguments. readBack runs one stream through readHeaders for the message and
 * then for each part, so both have to stop at exactly the right line. The fixture's tests use a
 * PATH and XDG_RUNTIME_DIR of their own, and tell a hand-off from a fallback by what appears in
 * the fallback folder.
 */
#include "platform/mail/MailComposer.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Log.h"
#include "platform/mail/EmlMailComposer.h"
#include "platform/mail/XdgEmailComposer.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace {

using mail::EmlMailComposer;
using mail::MailMessage;
using mail::XdgEmailComposer;

// Binary mode keeps CRLF and zero bytes as they are on disk. A file that can't be opened reads as
// an empty string.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

unsigned modeOf(const std::filesystem::path& path) {
    // Zeroed because the result of stat is not looked at: a missing file gives mode 0, which
    // matches none of the modes expected below.
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 0777;
}

// One MIME part of a message as read back: its headers (names in lower case) and its decoded
// body.
struct ReadPart {
    std::map<std::string, std::string> headers;
    std::string body;
};

// Reads up to and including the empty line that ends the headers, which leaves the stream at the
// first line of the body. A header that occurs twice keeps its last value.
std::map<std::string, std::string> readHeaders(std::istringstream& lines) {
    std::map<std::string, std::string> headers;
    std::string line;
    std::string last;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(line.ends_with("\r")) << "a line without CRLF: " << line;
        // getline has taken the LF and this takes the CR, so the line that ends the headers
        // becomes empty.
        line.pop_back();
        if (line.empty())
            break;
        // A line that starts with a space continues the header above it: "Subject: a" followed by
        // " b" reads back as "a b".
        if (line.front() == ' ') {
            headers[last] += " " + line.substr(1);
            continue;
        }
        auto colon = line.find(": ");
        last = line.substr(0, colon);
        std::transform(last.begin(), last.end(), last.begin(), ::tolower);
        headers[last] = line.substr(colon + 2);
    }
    return headers;
}

// The top headers and the parts of a multipart message whose parts are all base64.
std::pair<std::map<std::string, std::string>, std::vector<ReadPart>> readBack(const std::string& text) {
    std::istringstream lines(text);
    auto top = readHeaders(lines);
    // A delimiter line is the boundary from the content-type header with two dashes in front; the
    // closing delimiter has two more behind.
    std::string boundary = "--=_orvelle_mail_part";
    EXPECT_NE(top["content-type"].find("boundary=\"=_orvelle_mail_part\""), std::string::npos);
    std::vector<ReadPart> parts;
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, boundary + "\r");
    while (lines) {
        ReadPart part;
        part.headers = readHeaders(lines);
        std::string encoded;
        // The loop also consumes the delimiter after the part, so the next round starts right at
        // the next part's headers, and line still shows whether that delimiter was the closing
        // one. The CR at the end of each line is left out of the base64 text.
        while (std::getline(lines, line) && !line.starts_with(boundary))
            encoded += line.substr(0, line.size() - 1);
        auto decoded = foundation::Digest::base64Decode(encoded);
        EXPECT_TRUE(decoded);
        if (decoded)
            part.body.assign(decoded->begin(), decoded->end());
        parts.push_back(part);
        if (line == boundary + "--\r")
            break;
    }
    return {top, parts};
}

MailMessage chartMessage() {
    // The subject has two-byte characters, quotes and a line break followed by text that would
    // become a Bcc header if the break got into the message as it is. The zero byte in the
    // attachment would cut it short wherever it was handled as a C string.
    return {"Sleep \xc3\xa9t\xc3\xa9 \"report\"\r\nBcc: someone@example.org",
            "Went to bed at 23:00,\nwoke up at 7:00.",
            {{"chart_image", "image/jpeg", {0xff, 0xd8, 0x00, 0x01, 0xff, 0xd9}}}};
}

TEST(MailComposerTest, AMessageFileReadsBackWithItsSubjectBodyAndAttachment) {
    auto [top, parts] = readBack(EmlMailComposer::format(chartMessage()));
    EXPECT_EQ(top.count("bcc"), 0u) << "a line break in the subject started a header";
    ASSERT_TRUE(top["subject"].starts_with("=?UTF-8?B?"));
    std::string subject;
    std::istringstream words(top["subject"]);
    for (std::string word; words >> word;) {
        // "=?UTF-8?B?" takes 10 characters and the closing "?=" 2, so a word of 24 characters
        // carries 12 of base64. The spaces between the words come from folding and are not part of
        // the subject.
        auto decoded = foundation::Digest::base64Decode(word.substr(10, word.size() - 12));
        ASSERT_TRUE(decoded);
        subject.append(decoded->begin(), decoded->end());
    }
    EXPECT_EQ(subject, chartMessage().subject);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].headers["content-type"], "text/plain; charset=UTF-8");
    EXPECT_EQ(parts[0].body, chartMessage().body);
    EXPECT_EQ(parts[1].headers["content-type"], "image/jpeg; name=\"chart_image\"");
    EXPECT_EQ(parts[1].headers["content-disposition"], "attachment; filename=\"chart_image\"");
    // The length is given because of the zero byte: without it the expected string would end after
    // two bytes.
    EXPECT_EQ(parts[1].body, std::string("\xff\xd8\x00\x01\xff\xd9", 6));
}

TEST(MailComposerTest, APlainSubjectStaysReadableAndLongOnesFoldWithoutSplittingCharacters) {
    MailMessage plain{"Sleep report", "", {}};
    EXPECT_NE(EmlMailComposer::format(plain).find("\r\nSubject: Sleep report\r\n"), std::string::npos);

    std::string longSubject;
    // 40 characters of two bytes are 80 bytes, or 108 characters of base64. With the 12 around
    // them that makes 120, too long for one word of 75, so the subject has to be split.
    for (int i = 0; i < 40; ++i)
        longSubject += "\xc3\xa9";
    auto [top, parts] = readBack(EmlMailComposer::format({longSubject, "", {}}));
    std::string joined;
    std::istringstream words(top["subject"]);
    for (std::string word; words >> word;) {
        EXPECT_LE(word.size(), 75u);
        auto decoded = foundation::Digest::base64Decode(word.substr(10, word.size() - 12));
        ASSERT_TRUE(decoded);
        // Each character here is two bytes long, so an odd count means that a word ends in the
        // middle of one.
        EXPECT_EQ(decoded->size() % 2, 0u) << "a character was split";
        joined.append(decoded->begin(), decoded->end());
    }
    EXPECT_EQ(joined, longSubject);
}

TEST(MailComposerTest, MessageFilesArePrivateAndNeverOverwritten) {
    testing_support::TemporaryDirectory folder;
    std::vector<std::string> logged;
    foundation::LogCapture capture([&](std::string_view line) { logged.emplace_back(line); });
    // The folder "new" does not exist yet, so send has to create it.
    EmlMailComposer composer(folder.path() / "new");
    auto first = composer.send(chartMessage());
    auto second = composer.send({"second", "", {}});
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, (folder.path() / "new" / "mail.eml").string());
    EXPECT_EQ(*second, (folder.path() / "new" / "mail-2.eml").string());
    // Read after the second send, so this also shows that the second message left the first file
    // alone. It relies on format giving the same text each time for the same message.
    EXPECT_EQ(readFile(*first), EmlMailComposer::format(chartMessage()));
    EXPECT_EQ(modeOf(*first), 0600u);
    EXPECT_EQ(logged, (std::vector<std::string>{"mail: message written to " + *first,
                                                "mail: message written to " + *second}));
}

TEST(MailComposerTest, ComposersByName) {
    testing_support::TemporaryDirectory folder;
    struct Case {
        std::string name;
        bool made;
        bool canSend;
    };
    // "none" gives a composer that can't send, while an unknown name, or "eml:" without a folder,
    // gives no composer at all.
    for (const Case& c : std::vector<Case>{{"xdg-email", true, true},
                                           {"eml:" + folder.path().string(), true, true},
                                           {"none", true, false},
                                           {"eml:", false, false},
                                           {"sendmail", false, false}}) {
        SCOPED_TRACE(c.name);
        auto composer = mail::MailComposer::named(c.name);
        ASSERT_EQ(bool(composer), c.made);
        if (composer) {
            EXPECT_EQ((*composer)->canSendMail(), c.canSend);
        }
    }
    EXPECT_FALSE(mail::NoMailComposer().send(chartMessage()));
}

// A fake xdg-email on PATH that writes its arguments, one a line, and the attachment's mode.
class MailComposerXdgEmailTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(bin);
        std::filesystem::create_directories(runtime);
        // The fake's folder comes first, so it is found before an installed xdg-email; the system
        // folders stay for commands the script runs, such as sleep.
        environment.set("PATH", bin.string() + ":/usr/bin:/bin").set("XDG_RUNTIME_DIR", runtime.string());
    }
    // The script ends with status after running then (a shell command).
    void fakeXdgEmail(int status, const std::string& then = "") {
        std::ofstream script(bin / "xdg-email");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
               << (folder.path() / "args").string() << "'\n"
               << then << "\nexit " << status << "\n";
        // Closing writes out the buffered text, so the script is complete before anything runs it.
        // The next line is needed because a newly created file is not executable.
        script.close();
        std::filesystem::permissions(bin / "xdg-email", std::filesystem::perms::owner_all);
    }
    // Splits at line breaks, so an argument that contains one would come back as several entries.
    // Tests that count arguments need a message without line breaks.
    std::vector<std::string> arguments() const {
        std::vector<std::string> lines;
        std::istringstream in(readFile(folder.path() / "args"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Has to stay above the paths: members are initialised in the order of declaration, and the
    // paths are built from folder.
    testing_support::TemporaryDirectory folder;
    std::filesystem::path bin = folder.path() / "bin";
    std::filesystem::path runtime = folder.path() / "runtime";
    std::filesystem::path fallback = folder.path() / "Documents";
    testing_support::ScopedEnvironment environment;
};

TEST_F(MailComposerXdgEmailTest, HandsTheMessageToXdgEmailAsArgumentsWithThePictureInAPrivateFolder) {
    fakeXdgEmail(0);
    // Both texts are full of shell syntax. If a shell ever interpreted the subject, touch would
    // create a file named "owned", which is looked for below.
    MailMessage message{
        "$(touch owned); `id`", "body; rm -rf ~ | cat", {{"chart_image", "image/jpeg", {1, 2, 3}}}};
    auto sent = XdgEmailComposer(fallback).send(message);
    ASSERT_TRUE(sent);
    EXPECT_EQ(*sent, "");
    auto args = arguments();
    ASSERT_EQ(args.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 6),
              (std::vector<std::string>{"--utf8", "--subject", message.subject, "--body", message.body,
                                        "--attach"}));
    std::filesystem::path attachment = args[6];
    EXPECT_EQ(attachment.filename(), "chart_image");
    // The attachment sits in a folder of its own one level below the runtime folder, and that
    // folder is closed to other users as well.
    EXPECT_EQ(attachment.parent_path().parent_path(), runtime);
    EXPECT_EQ(modeOf(attachment), 0600u);
    EXPECT_EQ(modeOf(attachment.parent_path()), 0700u);
    EXPECT_EQ(readFile(attachment), std::string("\x01\x02\x03", 3));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "owned"));
    // SetUp does not create this folder, so its absence shows that no message file was written.
    EXPECT_FALSE(std::filesystem::exists(fallback));
}

TEST_F(MailComposerXdgEmailTest, AFailingOrMissingXdgEmailLeavesAMessageFile) {
    std::vector<std::string> logged;
    foundation::LogCapture capture([&](std::string_view line) { logged.emplace_back(line); });
    fakeXdgEmail(3);
    auto failed = XdgEmailComposer(fallback).send(chartMessage());
    std::filesystem::remove(bin / "xdg-email");
    // Without the system folders an installed xdg-email can't be found either, so the program is
    // really missing for the second send.
    environment.set("PATH", bin.string());
    auto missing = XdgEmailComposer(fallback).send(chartMessage());
    ASSERT_TRUE(failed && missing);
    EXPECT_EQ(*failed, (fallback / "mail.eml").string());
    EXPECT_EQ(*missing, (fallback / "mail-2.eml").string());
    EXPECT_EQ(readFile(*failed), EmlMailComposer::format(chartMessage()));
    ASSERT_FALSE(logged.empty());
    // Only the first line is compared: it comes from the first send, where the fake ended with 3.
    EXPECT_EQ(logged[0], "mail: xdg-email failed with status 3; the message is written to a file instead");
}

TEST_F(MailComposerXdgEmailTest, AMailProgramThatKeepsXdgEmailRunningHoldsNothingUp) {
    // The mail program stays open (here a while), then would report a failure: by then the
    // message has long counted as handed off.
    fakeXdgEmail(1, "sleep 3");
    // The composer is given 0.2 seconds against the script's 3. Had send waited for the end, it
    // would have seen status 1 and written a message file, so the missing fallback folder proves
    // the early return without measuring time.
    auto sent = XdgEmailComposer(fallback, 0.2).send(chartMessage());
    ASSERT_TRUE(sent);
    EXPECT_EQ(*sent, "");
    EXPECT_FALSE(std::filesystem::exists(fallback));
}

} // namespace
