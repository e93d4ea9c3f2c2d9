#include "db/dberror.h"
#include "db/pg/pgdialect.h"
#include "db/pg/pgstore.h"

#include <gtest/gtest.h>

using namespace perlinex::db;
using namespace perlinex::db::pg;

TEST(ServerDialect, LikePatternsBecomeAnchoredExpressions) {
    const struct {
        const char* pattern;
        const char* regex;
    } cases[] = {
        {"*", "^.*$"},
        {"a?c", "^a.c$"},
        {"#d *", "^[0-9]d\\ .*$"},
        {"[a-c]x", "^[a-c]x$"},
        {"[!a-c]", "^[^a-c]$"},
        {"50[*]", "^50[\\*]$"},
        {"a.b(c)", "^a\\.b\\(c\\)$"},
        {"[", "^\\[$"},     // no closing bracket: a plain "["
        {"[]]", "^[\\]]$"}, // a "]" first in a class is a member
        {"über", "^über$"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(likeRegex(QString::fromUtf8(c.pattern)), QString::fromUtf8(c.regex)) << c.pattern;
}

TEST(ServerDialect, TranslatesWhatTheServerReadsOtherwise) {
    const struct {
        const char* program;
        const char* server;
    } cases[] = {
        {"Select * from stamp order by [descr]",
         "Select * from stamp order by descr_sortkey NULLS FIRST"},
        {"select s.stampid from stamp s order by s.descr desc, s.stampid",
         "select s.stampid from stamp s order by s.descr_sortkey DESC NULLS LAST, s.stampid NULLS "
         "FIRST"},
        {"Select * from country order by Coudesc", "Select * from country order by coudesc_sortkey "
                                                   "NULLS FIRST"},
        {"select descr from stamp order by catsort, catnum limit 5",
         "select descr from stamp order by catsort NULLS FIRST, catnum_sortkey NULLS FIRST limit "
         "5"},
        {"select descr from stamp order by issued nulls last",
         "select descr from stamp order by issued nulls last"},
        {"descr like \"*a*\"", "descr ~* ('^.*a.*$' COLLATE \"und-x-icu\")"},
        {"descr not like 'O''B*'", "descr !~* ('^O\\''B.*$' COLLATE \"und-x-icu\")"},
        {"[CouID] = ? and issued < #5/30/1998#", "\"couid\" = ? and issued < '1998-05-30'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(translateForServer(QString::fromUtf8(c.program)), QString::fromUtf8(c.server))
            << c.program;
}

TEST(ServerDialect, NumbersPlaceholdersOutsideLiteralsAndNames) {
    int count = 0;
    EXPECT_EQ(numberedPlaceholders(QStringLiteral("a = ? and b = '?' and \"?\" = ?"), &count),
              QStringLiteral("a = $1 and b = '?' and \"?\" = $2"));
    EXPECT_EQ(count, 2);
}

TEST(ServerAddress, PasswordInTheAddressIsRefusedBeforeAnyConnection) {
    for (const char* address : {"postgresql://club:secret@localhost/stamps",
                                "host=localhost dbname=stamps password=secret",
                                "postgresql:///stamps?host=/run/postgresql&password=secret"}) {
        try {
            connectionString(QString::fromLatin1(address));
            ADD_FAILURE() << "accepted " << address;
        } catch (const DbError& e) {
            EXPECT_TRUE(e.text().contains(QLatin1String("~/.pgpass"))) << e.text().toStdString();
            EXPECT_FALSE(e.text().contains(QLatin1String("secret")));
        }
    }
    EXPECT_EQ(connectionString(QStringLiteral("club")), QByteArray("service=club"));
    EXPECT_EQ(connectionString(QStringLiteral("postgresql://club@localhost/stamps")),
              QByteArray("postgresql://club@localhost/stamps"));
}

TEST(ServerAddress, ServerThatCannotBeReachedIsSaidSo) {
    try {
        openServerDatabase(QStringLiteral("postgresql:///stamps?host=/nonexistent/perlinex"),
                           QStringLiteral("club"));
        ADD_FAILURE() << "opened";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), err::ServerUnreachable);
        EXPECT_TRUE(e.text().startsWith(QLatin1String("Cannot reach the server")))
            << e.text().toStdString();
    }
}
