// perlinex server init|push|pull against the PostgreSQL server PERLINEX_PG_TEST names
// (scripts/test starts a private one): a collection copied there and back is the same
// collection, and a copy that cannot be made whole leaves nothing behind.
#include "command_support.h"

#include "db/database.h"
#include "db/dberror.h"
#include "db/engine.h"
#include "db/pg/pgstore.h"
#include "db/sqlite/collectionfile.h"
#include "generator/generator.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

using namespace perlinex;

class ServerCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = qEnvironmentVariable("PERLINEX_PG_TEST");
        if (server.isEmpty())
            GTEST_SKIP() << "PERLINEX_PG_TEST names no PostgreSQL server to test against "
                            "(scripts/test starts one)";
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        for (const QString& name : made)
            db::dropServerCollection(server, name);
    }

    // A collection name of this test's own: several test programs share the server.
    QString shared() {
        made << QStringLiteral("test_") + QUuid::createUuid().toString(QUuid::Id128);
        return server + QLatin1Char('#') + made.last();
    }
    QString folder(const QString& name) const { return dir.filePath(name); }
    QString generated(const QString& name, std::int64_t stamps) const {
        QDir().mkpath(folder(name));
        generator::generateCollection(
            QDir(folder(name)).filePath(QString::fromLatin1(db::CollectionFileName)), {stamps, 7});
        return folder(name);
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The collection as its CSV export writes it, pictures' names included.
    QByteArray exported(const QString& collection) {
        const QString csv = dir.filePath(QStringLiteral("export-%1.csv").arg(++exports));
        const Outcome o = run({QStringLiteral("export"), QStringLiteral("--csv"), csv,
                               QStringLiteral("--folder"), collection});
        EXPECT_EQ(o.status, 0) << o.err.toStdString();
        return bytesOf(csv);
    }

    QString server;
    QTemporaryDir dir;
    QStringList made;
    int exports = 0;
};

TEST_F(ServerCommandTest, PushedAndPulledBack_TheCollectionIsTheSameWithItsPicturesAndNumbers) {
    const QString source = generated(QStringLiteral("source"), 300);
    const char bytes[] = "\xff\xd8\xff\xe0 a picture \x00\x01\x02 with any byte \xff\xd9";
    const QByteArray jpeg(bytes, sizeof bytes - 1);
    writeFile(QDir(source).filePath(QStringLiteral("images/00000007.jpg")), jpeg);
    // The last stamps deleted: their numbers are not handed out again after the round trip.
    {
        auto c = db::openCollection(QDir(source).filePath(QStringLiteral("stamp.mdb")));
        c->execute(QStringLiteral("DELETE FROM stamp WHERE stampid > 295"));
    }
    const QString address = shared();
    Outcome o = run({QStringLiteral("server"), QStringLiteral("push"), source, address});
    ASSERT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_TRUE(o.out.contains(QStringLiteral("stamps 295"))) << o.out.toStdString();
    const QString back = folder(QStringLiteral("back"));
    o = run({QStringLiteral("server"), QStringLiteral("pull"), address, back});
    ASSERT_EQ(o.status, 0) << o.err.toStdString();

    EXPECT_EQ(exported(back), exported(source));
    EXPECT_EQ(bytesOf(QDir(back).filePath(QStringLiteral("images/00000007.jpg"))), jpeg);
    auto pulled = db::openCollection(QDir(back).filePath(QStringLiteral("stamp.mdb")));
    EXPECT_EQ(pulled->counterMark(QStringLiteral("stamp")), 300);
    EXPECT_EQ(pulled->takeCounters(QStringLiteral("stamp"), 1).front(), 301);
    const auto onServer = db::openServerDatabase(server, made.last());
    EXPECT_EQ(onServer->takeCounters(QStringLiteral("stamp"), 1).front(), 301);
}

TEST_F(ServerCommandTest, AnEmptySharedCollectionHasTheStarterVocabularies) {
    const QString address = shared();
    const Outcome o = run({QStringLiteral("server"), QStringLiteral("init"), address});
    ASSERT_EQ(o.status, 0) << o.err.toStdString();
    const auto c = db::openServerDatabase(server, made.last());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM stamp")).toInteger(), 0);
    EXPECT_GT(c->scalar(QStringLiteral("SELECT count(*) FROM country")).toInteger(), 100);
}

TEST_F(ServerCommandTest, WhatCannotBeDone_IsRefusedAndLeavesEverythingAsItWas) {
    const QString source = generated(QStringLiteral("source"), 20);
    const QString existing = shared();
    ASSERT_EQ(run({QStringLiteral("server"), QStringLiteral("init"), existing}).status, 0);
    // A picture that cannot be read stops the push before anything is stored.
    QDir().mkpath(QDir(source).filePath(QStringLiteral("images/00000003.jpg")));
    const QString unreadable = shared();
    const QString missing = server + QStringLiteral("#test_none_such");
    const struct {
        QStringList args;
        int status;
        const char* said;
    } cases[] = {
        {{QStringLiteral("init"), existing}, 1, "already holds a collection"},
        {{QStringLiteral("push"), source, existing}, 1, "already holds a collection"},
        {{QStringLiteral("push"), source, unreadable}, 1, "Cannot read the picture"},
        {{QStringLiteral("pull"), missing, folder(QStringLiteral("nothing"))},
         1,
         "holds no collection"},
        {{QStringLiteral("pull"), existing, source}, 1, "already holds a collection"},
        {{QStringLiteral("push"), source, QStringLiteral("postgresql://u:secret@localhost/db")},
         1,
         "~/.pgpass"},
        {{QStringLiteral("push"), source}, 2, "needs a FOLDER and a SERVER"},
        {{QStringLiteral("copy")}, 2, "init, push, pull or restore"},
    };
    const QByteArray before = exported(source);
    for (const auto& c : cases) {
        const Outcome o = run(QStringList{QStringLiteral("server")} + c.args);
        EXPECT_EQ(o.status, c.status) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(o.err.contains(QLatin1String(c.said))) << o.err.toStdString();
    }
    EXPECT_EQ(exported(source), before);
    EXPECT_FALSE(QFileInfo::exists(folder(QStringLiteral("nothing"))) &&
                 QFileInfo::exists(folder(QStringLiteral("nothing/stamp.mdb"))));
    EXPECT_THROW(db::openServerDatabase(server, made.last()), db::DbError);
    const auto kept = db::openServerDatabase(server, made.first());
    EXPECT_EQ(kept->scalar(QStringLiteral("SELECT count(*) FROM stamp")).toInteger(), 0);
}

TEST_F(ServerCommandTest, CheckOfASharedCollection_SaysWhatIsWrongAndChangesNothing) {
    const QString address = shared();
    ASSERT_EQ(run({QStringLiteral("server"), QStringLiteral("push"),
                   generated(QStringLiteral("source"), 30), address})
                  .status,
              0);
    Outcome o = run({QStringLiteral("check"), QStringLiteral("--server"), address});
    EXPECT_EQ(o.status, 0) << o.out.toStdString() << o.err.toStdString();
    EXPECT_TRUE(o.out.contains(QStringLiteral("is whole"))) << o.out.toStdString();
    // What another program writing the tables without this one's rules leaves behind.
    {
        const auto c = db::openServerDatabase(server, made.last());
        c->engine().exec(
            QStringLiteral("UPDATE stamp SET descr = 'Changed elsewhere' WHERE stampid <= 2;"
                           "SELECT setval(pg_get_serial_sequence('country', 'couid'), 1);"
                           "UPDATE meta SET version = 1"));
    }
    o = run({QStringLiteral("check"), QStringLiteral("--server"), address});
    EXPECT_EQ(o.status, 1);
    for (const char* said : {"schema version (1)", "2 rows of the table stamp have a sort key",
                             "counter of the table country is behind"})
        EXPECT_TRUE(o.out.contains(QLatin1String(said))) << said << "\n" << o.out.toStdString();
    const auto c = db::openServerDatabase(server, made.last());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT max(version) FROM meta")).toInteger(), 1);
}

} // namespace

// A backup put back in the place of a shared collection replaces it whole, only when asked
// with --yes; a desk that has it open reads the restored one from its next question on.
TEST_F(ServerCommandTest, RestoreReplacesASharedCollectionOnlyWhenAskedAndWhole) {
    const QString address = shared();
    ASSERT_EQ(run({QStringLiteral("server"), QStringLiteral("push"),
                   generated(QStringLiteral("before"), 40), address})
                  .status,
              0);
    const QString backup = generated(QStringLiteral("backup"), 25);
    const auto desk = db::openServerDatabase(server, made.last());
    const auto stamps = [&] {
        return desk->scalar(QStringLiteral("select count(*) from stamp")).toInteger();
    };

    Outcome o = run({QStringLiteral("server"), QStringLiteral("restore"), backup, address});
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(o.err.contains(QStringLiteral("--yes"))) << o.err.toStdString();
    EXPECT_EQ(stamps(), 40);

    // A collection that cannot be read whole replaces nothing.
    const QString broken = folder(QStringLiteral("broken"));
    writeFile(QDir(broken).filePath(QStringLiteral("stamp.mdb")), "not a collection");
    o = run({QStringLiteral("server"), QStringLiteral("restore"), broken, address,
             QStringLiteral("--yes")});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(stamps(), 40);

    o = run({QStringLiteral("server"), QStringLiteral("restore"), backup, address,
             QStringLiteral("--yes")});
    ASSERT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(stamps(), 25);
    const QString back = folder(QStringLiteral("back"));
    ASSERT_EQ(run({QStringLiteral("server"), QStringLiteral("pull"), address, back}).status, 0);
    EXPECT_EQ(exported(back), exported(backup));
    // Nothing of the replaced collection, nor of the copy made on the way, is left on the server.
    EXPECT_EQ(desk->scalar(QStringLiteral("select count(*) from pg_namespace where nspname like "
                                          "'perlinex\\_%'"))
                  .toInteger(),
              0);
}
