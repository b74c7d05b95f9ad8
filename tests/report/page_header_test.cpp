// Page headers: layout, numbering and the first page's date and time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/notices.h"
#include "platform/dos_files.h"
#include "report/page_header.h"
#include "support/tempdir.h"

namespace {

class Header : public ::testing::Test {
 protected:
  void SetUp() override {
    wall_clock::SetFixedTime({2026, 12, 31, 23, 59, 59});
    ASSERT_EQ(sink_.Open("H.RPT", false), 0);
  }
  void TearDown() override { wall_clock::ClearFixedTime(); }
  std::string CloseAndRead() {
    sink_.Close();
    return dir_.ReadFile("H.RPT");
  }

  test_support::TempDir dir_;
  FileSink sink_;
  PageHeader header_;
};

TEST_F(Header, FirstPageLayout) {
  int16_t lines = 0;
  ASSERT_EQ(header_.Write("A-SOURCE-FILE-NAME-OF-FORTY-CHARS.COBOLX", sink_, lines), 0);
  EXPECT_EQ(lines, 2);
  const std::string h1 = "12-31-2026 23:59      Bex Studios' KARTO Analyzer v 1.50              Page    1";
  const std::string h2 = "COBOL Source File A-SOURCE-FILE-NAME-OF-FORTY-CHA  " + std::string(notice::kHeaderNotice);
  ASSERT_EQ(h1.size(), 79u);
  ASSERT_EQ(h2.size(), 77u);
  EXPECT_EQ(CloseAndRead(), h1 + "\r\n" + h2 + "\r\n");
}

// Later pages start with a form-feed line and keep the first page's date
// and time; the number grows past its four columns rather than being cut.
TEST_F(Header, LaterPagesKeepNumberingAndFirstTimestamp) {
  int16_t lines = 0;
  ASSERT_EQ(header_.Write("A.CBL", sink_, lines), 0);
  wall_clock::SetFixedTime({2027, 1, 1, 0, 1, 0});
  for (int page = 2; page <= 10000; ++page) ASSERT_EQ(header_.Write("B.CBL", sink_, lines), 0);
  std::vector<std::string> got;
  const std::string text = CloseAndRead();
  for (std::size_t at = 0, end; at < text.size(); at = end + 2) {
    end = text.find("\r\n", at);
    got.push_back(text.substr(at, end - at));
  }
  // Page 1 is two lines; page p >= 2 is a form-feed line and two header lines.
  ASSERT_EQ(got.size(), 2u + 3u * 9999u);
  EXPECT_EQ(got[2], "\f");
  const std::string& page7 = got[3 * 6];
  EXPECT_EQ(page7, "12-31-2026 23:59      Bex Studios' KARTO Analyzer v 1.50              Page    7");
  EXPECT_EQ(got[3 * 6 + 1].substr(0, 24), "COBOL Source File B.CBL ");
  EXPECT_EQ(got[3 * 9999 - 1], "\f");
  EXPECT_EQ(got[3 * 9999], "12-31-2026 23:59      Bex Studios' KARTO Analyzer v 1.50              Page 10000");
}

}  // namespace
