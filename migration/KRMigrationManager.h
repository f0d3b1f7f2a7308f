#pragma once

#include "migration/KRMigrationEntry.h"
#include "migration/KRSchemeData.h"
#include "migration/MigrationScreen.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpTask.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelle {

// The hand-over of recorded nights between sibling programs. The receiver finds what a
// sibling announces, offers it on the migration screen, asks the sender for it and takes the
// migration document it sends back (a ZIP archive of the entries' folders and their
// "entries.list"), unpacked into the temporary folder and moved into place; the lock state
// asks the maker whether the program is to be replaced. Configured by subclassing. Main
// thread.
class KRMigrationManager {
public:
    // What an import brought: the names moved, and whether anything went wrong (an
    // unreadable document, an entry refused or a move that failed).
    struct ImportOutcome {
        std::vector<std::string> moved;
        bool failed = false;
    };
    using Entries = std::vector<std::shared_ptr<KRMigrationEntry>>;

    // The wait between the document's arrival (or the sender's request) and its unpacking
    // (or building), while the screen shows its step.
    static constexpr double archiveDelay = 3.0;
    // The user-defaults keys of the lock state.
    static constexpr std::string_view lockScreenKey = "KRMigrationManagerLockScreen";
    static constexpr std::string_view appLinksKey = "KRMigrationManagerAppLinks";
    // Posted on the default centre after an import, without an object.
    static constexpr std::string_view didImportDataNotification = "KRMigrationManagerDidImportData";
    // The largest "entries.list" read from a document.
    static constexpr std::uint64_t maximumEntriesListSize = 16 * 1024 * 1024;

    // Pages go to screen (none: a window-less screen that only remembers them).
    explicit KRMigrationManager(std::shared_ptr<MigrationScreen> screen = nullptr);
    virtual ~KRMigrationManager();
    KRMigrationManager(const KRMigrationManager&) = delete;
    KRMigrationManager& operator=(const KRMigrationManager&) = delete;

    MigrationScreen& screen() const { return *m_screen; }
    void setScreen(std::shared_ptr<MigrationScreen> screen);

    // This program's own migration scheme; none in the base class.
    virtual std::string migrationScheme() const { return {}; }
    // The schemes of the siblings that send to this program.
    virtual std::vector<std::string> supportedSchemes() const { return {}; }
    // The migration document's file name; the receiver checks only its extension.
    virtual std::string documentName() const { return "archive.migration"; }

    // The migration-state endpoint's address (its path and query are added); none: the lock
    // state is never asked.
    virtual std::string migrationStateURL() const { return {}; }

    // Whether a program is registered for url: the desktop's scheme handlers.
    virtual bool canOpenURL(const std::string& url) const;
    // Opens url through the process's URL opener, which opens the schemes of
    // supportedSchemes() besides the web's; false when it was refused.
    virtual bool openURL(const std::string& url);

    // Once per counted run: shows the page "start" with availableMigrationData() unless
    // there is nothing to offer or a migration screen is up already.
    virtual void migrateDataIfNeeded();
    // Asks the sender at scheme for the entries by opening the handshake
    // (startMigrationURL()); nothing without entries, for a scheme outside
    // supportedSchemes(), or when a name is refused.
    void requestMigrationData(const Entries& entries, const std::string& scheme);
    // Takes a received migration document (receiveDocument()): the screen shows "step2", and
    // once it is there finishMigration() unpacks it and the import follows, the screen ending
    // on "step3", or on "failed" when the document could not be read or a night not brought
    // in. True when it was taken; false (the URL is to be offered again) for no URL, a URL
    // refused by receiveDocument(), while another import runs, or without a screen to show.
    virtual bool handleFinishMigrationWithURL(const std::string& url);
    // After archiveDelay on the main loop, with the idle timer held off from now until the
    // document is unpacked, processMigrationArchive(); completion then gets its outcome on
    // the main loop.
    void finishMigration(const std::filesystem::path& document,
                         std::function<void(foundation::Result<Entries>)> completion);
    // Whether a received document is being unpacked or imported.
    bool isImporting() const { return m_importing; }
    // What the last import of a received document brought.
    const ImportOutcome& lastImport() const { return m_lastImport; }

    // Takes a received document: the file a "file:" URL names (no other scheme, no other host
    // than "localhost", no bad escape), a regular file whose name has the extension of
    // documentName(), copied into the Inbox folder (mode 0700) of Documents. The copy's path;
    // an Error for anything else, the original left as it is.
    foundation::Result<std::filesystem::path> receiveDocument(std::string_view url) const;
    // Where received documents are kept until they are unpacked: Documents/Inbox.
    static std::filesystem::path inboxFolder();

    // The lock state: asks the migration-state endpoint ("/migration/state.php?app=<bundle
    // identifier>"); a 2xx reply of a JSON object with "state" stores it (and "links", an
    // object of texts, when given) in the user defaults, then showLockScreenIfNeeded() runs.
    // Nothing without an endpoint or a bundle identifier.
    void checkLockState();
    // The stored lock state as a bool; false when absent.
    static bool needShowLockScreen();
    // Shows the page "lock" when locked and no screen is up; closes a screen showing "lock"
    // when not locked.
    void showLockScreenIfNeeded();
    // The stored link of that id; "default" is the new program's.
    static std::optional<std::string> appLinkWithId(std::string_view id);
    static std::optional<std::string> newAppLink() { return appLinkWithId("default"); }
    // Opens newAppLink() through the URL opener (web addresses only).
    void openNewAppOniTunes();

    // What the installed siblings announce on the named pasteboards of supportedSchemes() that
    // still has a night to bring over. An announcement that cannot be read, or that names
    // another scheme than its pasteboard, offers nothing.
    std::vector<std::shared_ptr<KRSchemeData>> availableMigrationData() const;

    // The request that asks the sender at scheme for the entries, in order:
    // "<scheme>://startMigration?entry=A&entry=B". Nothing without entries, or when the scheme
    // or a name holds anything but letters, digits, ".", "_" and "-" (names are not escaped).
    static std::optional<std::string>
    startMigrationURL(std::string_view scheme, const std::vector<std::shared_ptr<KRMigrationEntry>>& entries);

    // Unpacks the document into the folder "migration" of the temporary folder (made anew)
    // and reads its "entries.list": the entries, each with destinationFolder set to its
    // unpacked folder and its file entries to the unpacked files' full paths. A document that
    // is no ZIP archive, holds a member that would land outside the folder, or has no
    // readable "entries.list" is an Error.
    foundation::Result<std::vector<std::shared_ptr<KRMigrationEntry>>>
    processMigrationArchive(const std::filesystem::path& document) const;

    // Moves every unpacked night that is not here yet to its place in the home folder and
    // posts didImportDataNotification; the names moved. Only a StatEntry is taken, named like
    // the engine names nights (digits, optionally "." and digits), from
    // "/Documents/stat/<name>", whose unpacked folder is a real folder inside the unpack folder
    // holding only regular files; a night already here is never replaced. Each entry passed
    // over or failing is logged and the next follows.
    ImportOutcome importEntries(const Entries& entries) const;

    // The folder documents are unpacked into.
    static std::filesystem::path unpackFolder();

    // The sender side: what a sibling does for the receiver (this program never calls it;
    // the sibling simulator does).
    // What this program offers; none in the base class.
    virtual std::shared_ptr<KRSchemeData> schemeData() const { return nullptr; }
    // Announces schemeData() on the persistent pasteboard named migrationScheme(), under the
    // type of the same name.
    foundation::Result<void> prepareMigrationData() const;
    // The receiver's handshake: false for another scheme than migrationScheme(); true, doing
    // nothing, for another request than "startMigration"; else the entries of schemeData()
    // named by the "entry" parameters go into a document (startMigration()) while the screen
    // shows "step1", and the screen offers it to the programs that open it.
    bool handleStartMigrationOpenURL(const std::string& url);
    // After archiveDelay on the main loop, with the idle timer held off meanwhile,
    // createMigrationArchive(); completion gets the document's path on the main loop.
    void startMigration(std::shared_ptr<KRSchemeData> data,
                        std::function<void(foundation::Result<std::filesystem::path>)> completion);
    // Builds the document documentName() in the temporary folder (replacing one there): each
    // entry's files, deflated, under the entry's name followed by the file entry, then
    // "entries.list". A file that resolves outside its entry's folder, or is no regular file,
    // is left out (logged). The document's path.
    foundation::Result<std::filesystem::path> createMigrationArchive(const KRSchemeData& data) const;
    // The entry of this program's preferences file, "Preferences"; null when it is missing.
    static std::shared_ptr<KRMigrationEntry> userDefaultsEntry();
    // Whether availableMigrationData() offers anything.
    bool needsMigration() const { return !availableMigrationData().empty(); }

private:
    void lockStateArrived(const std::string& body);

    std::shared_ptr<MigrationScreen> m_screen;
    bool m_importing = false;
    ImportOutcome m_lastImport;
    std::vector<foundation::Timer> m_timers;
    net::HttpTask m_lockRequest;
};

} // namespace orvelle
