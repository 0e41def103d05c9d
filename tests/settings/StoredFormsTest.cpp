#include "TempHome.h"

#include "settings/SettingsSaveReport.h"
#include "tests/support/StandardError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using StoredFormsTest = TempHome;

// Stored as the original stores them (the first three written so too), so that
// it reads them back; read as it wrote them; any other password comes back as typed.
TEST_F(StoredFormsTest, PasswordsHaveTheOriginalsStoredFormAndSurviveASave)
{
    const std::pair<QString, QByteArray> storedForms[] = {
        {"bcd", "abc"}, {"#bcd#", "\"\"abc\"\""}, {"!bcd", "\" abc\""}, {"#bcd#", "\"abc\""}, {"(bcd(", "'abc'"}};
    for (qsizetype n = 0; n < std::ssize(storedForms); ++n) {
        const auto& [password, stored] = storedForms[n];
        Settings = SettingsRecord{};
        writeIni("[MAIL]\nPASS=" + stored + "\n");
        ASSERT_TRUE(sLoadSettings());
        EXPECT_EQ(Settings.MAIL.PASS, password) << stored.constData();
        writeIni("");
        EXPECT_TRUE(n >= 3 || (sSaveSettings() && readIni().contains("\nPASS=" + stored + "\nATT="))) << readIni().constData();
    }
    for (const QString password : {"!both!", "#", "\"q\"", "'s'", "(paren(", "パスワード", "ﾊﾟｽ", "a\\:b", "a\uFEFF", "😀",
                                   // U+FF00 is stored as U+FEFF, which Qt's UTF-32 helpers take for a byte order mark.
                                   "\uFF00a"}) {
        writeIni("");
        Settings.MAIL.PASS = Settings.MAIL.SMTPPASS = password;
        ASSERT_TRUE(sSaveSettings());
        Settings = SettingsRecord{};
        ASSERT_TRUE(sLoadSettings());
        EXPECT_EQ(QStringList({Settings.MAIL.PASS, Settings.MAIL.SMTPPASS}), QStringList({password, password}));
    }
}

// A network camera's password is shifted like the mail passwords, escaped
// where its shifted form would split the URL elsewhere; the rest as typed.
TEST_F(StoredFormsTest, CameraPasswordIsStoredShiftedAndEverythingElseAsTyped)
{
    const struct {
        QString camera;
        QByteArray stored;
    } cases[] = {
        {"rtsp://admin:secret@cam:554/live", "rtsp://admin:rdbqds@cam:554/live"},
        // "A0$&b" shifts to "@/#%a": every character of it would split or escape.
        {"http://me@home.org:A0$&b@10.0.0.7/v?x=1", "http://me@home.org:%40%2F%23%25a@10.0.0.7/v?x=1"},
        {"rtsp://u:p:q@h", "rtsp://u:o9p@h"},
        {"rtsp://u:%41@h/", "rtsp://u:$30@h/"},
        {"rtsp://u:パス@h/", "rtsp://u:バジ@h/"},
        {"rtsp://cam.local/live", "rtsp://cam.local/live"},
        {"rtsp://admin@cam/live", "rtsp://admin@cam/live"},
        {"rtsp://admin:@cam/live", "rtsp://admin:@cam/live"},
        {"/home/me/a:b@c.mp4", "/home/me/a:b@c.mp4"},
        {"demo", "demo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.camera.toStdString());
        writeIni("");
        Settings.EXT.CAMERA = c.camera;
        ASSERT_TRUE(sSaveSettings());
        EXPECT_TRUE(readIni().contains("[EXT]\nCAMERA=" + c.stored + "\nPRETIME=")) << readIni().constData();
        Settings = SettingsRecord{};
        ASSERT_TRUE(sLoadSettings());
        EXPECT_EQ(Settings.EXT.CAMERA, c.camera);
    }

    // Escaped, the password takes more room: a URL the reader would then cut, and so
    // open another camera at the next start, is not written.
    writeIni("[EXT]\nCAMERA=demo\n");
    Settings.EXT.CAMERA = "rtsp://u:" + QString(60, u'A') + "@h/" + QString(8100, u'x');
    EXPECT_FALSE(sSaveSettings());
    EXPECT_TRUE(readIni().contains("\nCAMERA=demo\n")) << readIni().constData();
}

// The classic keys keep the classic reader's 199 characters, those of [EXT] take
// 8192; whatever the reader cuts is told on standard error, once.
TEST_F(StoredFormsTest, LongValuesComeBackWholeInExtAndACutIsTold)
{
    const QString token = "rtsp://u:" + QString(60, u'A') + "@h/live?token=" + QString(4500, u't');
    Settings.EXT.CAMERA = token;
    ASSERT_TRUE(sSaveSettings());
    Settings = SettingsRecord{};
    EXPECT_TRUE(standardErrorOf([] { ASSERT_TRUE(sLoadSettings()); }).isEmpty());
    EXPECT_EQ(Settings.EXT.CAMERA, token);

    const struct {
        QByteArray file;
        QString (*field)();
        qsizetype length;
        QByteArray told;  // "" for nothing
    } rows[] = {
        {"[2TRG]\nBODY=" + QByteArray(300, 'b'), [] { return Settings.TRG[2].BODY; }, 199, "[2TRG] BODY is longer than 199"},
        {"[2TRG]\nBODY=" + QByteArray(199, 'b'), [] { return Settings.TRG[2].BODY; }, 199, ""},
        {"[MAIL]\nSMTPPASS=" + QByteArray(250, 'b'), [] { return Settings.MAIL.SMTPPASS; }, 199, "[MAIL] SMTPPASS is longer"},
        {"[EXT]\nCAMERA=/" + QByteArray(8191, 'c'), [] { return Settings.EXT.CAMERA; }, 8192, ""},
        {"[EXT]\nCAMERA=/" + QByteArray(9000, 'c'), [] { return Settings.EXT.CAMERA; }, 8192, "[EXT] CAMERA is longer than 8192"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file.left(20).constData());
        Settings = SettingsRecord{};
        writeIni(row.file + "\n");
        const QByteArray told = standardErrorOf([] { ASSERT_TRUE(sLoadSettings()); });
        EXPECT_EQ(row.field().size(), row.length);
        EXPECT_EQ(told.count('\n'), row.told.isEmpty() ? 0 : 1) << told.constData();
        EXPECT_TRUE(told.contains(row.told)) << told.constData();
    }
}

TEST_F(StoredFormsTest, MultiLineValuesSurviveAndSingleLineOnesAreStoredAsTheyAre)
{
    const QString bodies[] = {"Someone is here.\r\nLine two\n\n\tindented \\n not a break\rlast ",
                              "one line \\ with a backslash", "\\:looks escaped",
                              " \"quoted, with blank ends\" "};  // the plain form would lose its ends
    for (int n = 0; n < 4; ++n)
        Settings.TRG[n].BODY = bodies[n];
    ASSERT_TRUE(sSaveSettings());
    const QByteArray file = readIni();
    for (const QByteArray& line : file.trimmed().split('\n'))
        EXPECT_TRUE(line.startsWith('[') || line.contains('=')) << "a line of its own: " << line.constData();
    EXPECT_TRUE(file.contains("\nBODY=one line \\ with a backslash\n"));
    Settings = SettingsRecord{};
    ASSERT_TRUE(sLoadSettings());
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(Settings.TRG[n].BODY, bodies[n]);
}

// A Shift-JIS file is read and written back as Shift-JIS. A key that cannot be
// written keeps its old line and does not stop the keys after it.
TEST_F(StoredFormsTest, AShiftJisFileStaysShiftJisAndAKeyThatCannotBeWrittenFailsTheSaveButNotTheKeysAfterIt)
{
    // "ぱす" stored shifted by one code page 932 code: 82CF 82B7 become 82CE 82B6.
    const QByteArray before =
        toShiftJis(QStringLiteral("; 設定\r\n[MAIL]\r\nPASS=")) + QByteArray::fromHex("82ce82b6") + "\r\n";
    writeIni(before);
    ASSERT_TRUE(sLoadSettings());
    EXPECT_EQ(Settings.MAIL.PASS, QStringLiteral("ぱす"));
    Settings.TRG[0].SUBJECT = QStringLiteral("警報");
    ASSERT_TRUE(sSaveSettings());
    EXPECT_TRUE(readIni().startsWith(before)) << "untouched lines kept, password shifted in code page 932";
    EXPECT_TRUE(readIni().contains(toShiftJis(QStringLiteral("SUBJECT=警報\r\n"))));

    const QByteArray shiftJis = toShiftJis(QStringLiteral("; 設定\r\n[MAIL]\r\nPASS=old\r\nSMTPPASS=old\r\n[EXT]\r\nCAMERA=old\r\n"));
    const struct {
        QByteArray before;
        QString unwritable;  // no faithful code page 932 form in a Shift-JIS file; one below a surrogate when shifted
        QByteArray kept;
    } cases[] = {
        {shiftJis, QString::fromUtf8("\xF0\x9F\x90\x95"), "PASS=old\r\n"},
        {"[MAIL]\nPASS=old\nSMTPPASS=old\n[EXT]\nCAMERA=old\n", QString(QChar(0xE000)), "PASS=old\n"},
        {shiftJis, QStringLiteral("¢"), "PASS=old\r\n"},  // code page 932 takes "¢" but gives back "￠"
    };
    for (const auto& c : cases) {
        writeIni(c.before);
        Settings.MAIL.PASS = Settings.MAIL.SMTPPASS = Settings.TRG[0].BODY = c.unwritable;
        Settings.EXT.CAMERA = "rtsp://u:" + c.unwritable + "@h/";
        Settings.FTP.USER = "after";
        EXPECT_FALSE(sSaveSettings());
        const QByteArray after = readIni();
        EXPECT_TRUE(after.contains("\n" + c.kept) && after.contains("\nSMTP" + c.kept)) << after.constData();
        EXPECT_TRUE(after.mid(after.indexOf("[FTP]")).contains("\nUSER=after")) << after.constData();
        EXPECT_TRUE(after.contains("\nCAMERA=old")) << after.constData();
    }
}

// A save that cannot complete keeps the old file whole. A failed save is told on
// standard error, once until a save succeeds again.
TEST_F(StoredFormsTest, AFailedSaveKeepsTheOldFileWholeAndIsToldOnce)
{
    Settings.TRG[0].BODY = QString(150, u'x');
    ASSERT_TRUE(sSaveSettings());
    const QByteArray before = readIni();
    Settings.TRG[0].BODY = QString(180, u'y');

    // A full disk: no file may grow beyond 100 bytes.
    rlimit original {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = original;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = sSaveSettings();
    ::setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(readIni(), before);
    EXPECT_EQ(QDir(path("")).entryList(QDir::Files), QStringList{"houndly.ini"}) << "no temporary file left";

    // A directory or a pipe in place of the file is neither read nor replaced.
    ASSERT_TRUE(QFile::remove(iniPath()));
    ASSERT_TRUE(QDir().mkpath(iniPath() + "/inside"));
    EXPECT_FALSE(sLoadSettings());
    const QByteArray told = standardErrorOf([] { EXPECT_FALSE(sSaveSettingsReported()); });
    EXPECT_TRUE(QFileInfo(iniPath() + "/inside").isDir());
    EXPECT_TRUE(told.contains(QFile::encodeName(iniPath()))) << told.constData();
    EXPECT_TRUE(standardErrorOf([] { EXPECT_FALSE(sSaveSettingsReported()); }).isEmpty()) << "told once";
    ASSERT_TRUE(QDir(iniPath()).removeRecursively() && sSaveSettingsReported() && QFile::remove(iniPath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(iniPath()).constData(), 0600), 0);
    EXPECT_FALSE(sLoadSettings()) << "a pipe must not block the load";
    EXPECT_FALSE(standardErrorOf([] { EXPECT_FALSE(sSaveSettingsReported()); }).isEmpty()) << "told again";
    // Nor one too large to be a settings file.
    ASSERT_TRUE(QFile::remove(iniPath()));
    writeIni("[COM]\nTIMER=7\n");
    ASSERT_TRUE(QFile::resize(iniPath(), (64 << 20) + 1));
    ReadProblem problem = ReadProblem::None;
    EXPECT_FALSE(sLoadSettings(&problem));
    EXPECT_EQ(problem, ReadProblem::TooLarge);
    EXPECT_FALSE(sSaveSettings());
}

}  // namespace
