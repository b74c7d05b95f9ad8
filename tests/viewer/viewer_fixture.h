// A viewer over a data file written by the test, opened as `karto view`
// opens it (the decode session), drawn on a canvas of the test's size and
// driven by calls for keys, clicks and the wheel.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/decode_session.h"
#include "support/tempdir.h"
#include "viewer/record_model.h"
#include "viewer/record_source.h"
#include "viewer/viewer.h"

namespace viewer_test {

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes COPYBOOK and DATA to files and opens them with the decode
  // options ARGS; the count of a variable file is waited for.
  void Open(const std::string& copybook, const std::string& data, const std::vector<std::string>& args = {},
            int rows = 24, int columns = 80);
  // Opens files already in the directory.
  void OpenFiles(const std::string& copybook, const std::string& data, const std::vector<std::string>& args,
                 int rows, int columns);
  void Keys(std::initializer_list<int16_t> keys);
  void Type(const std::string& text);
  std::string Row(int row) const { return viewer_->Screen().Text(row); }
  // The first row holding TEXT, 0 when none.
  int RowWith(const std::string& text) const;
  int64_t Current() const { return model_->Record().number; }
  std::string Status() const { return Row(viewer_->Screen().Rows() - 1); }
  std::string MessageLine() const { return Row(viewer_->Screen().Rows()); }

  // Whether Open starts the count of a variable file and waits for it.
  bool count_ = true;
  std::unique_ptr<test_support::TempDir> dir_;
  std::unique_ptr<DecodeSession> session_;
  std::unique_ptr<RecordSource> source_;
  std::unique_ptr<RecordModel> model_;
  std::unique_ptr<Viewer> viewer_;
};

}  // namespace viewer_test
