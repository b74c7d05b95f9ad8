// The viewer tests' fixture: files opened through the decode session.
#include "viewer_fixture.h"

#include "platform/key_script.h"
#include "platform/mouse.h"
#include "platform/screen.h"

namespace viewer_test {

// Builds a complete viewer in memory for a test and takes it down again. SetUp clears the global
// screen, keyboard and mouse state and makes a directory; Open writes its two texts there and
// hands over to OpenFiles, which builds session, record source, model and viewer, each from the
// ones before. Keys and Type then call the viewer directly, and RowWith searches what it drew.
void ViewerTest::SetUp() {
  text_screen::Reset();
  keyboard::Reset();
  mouse::Reset();
  dir_ = std::make_unique<test_support::TempDir>();
}

// Goes in reverse order of building, so that no object outlives those it was made from; the
// directory with the data file goes last.
void ViewerTest::TearDown() {
  viewer_.reset();
  model_.reset();
  source_.reset();
  session_.reset();
  keyboard::Reset();
  dir_.reset();
}

void ViewerTest::Open(const std::string& copybook, const std::string& data, const std::vector<std::string>& args,
                      int rows, int columns) {
  dir_->WriteFile("REC.CPY", copybook);
  dir_->WriteFile("DATA.DAT", data);
  OpenFiles("REC.CPY", "DATA.DAT", args, rows, columns);
}

void ViewerTest::OpenFiles(const std::string& copybook, const std::string& data, const std::vector<std::string>& args,
                           int rows, int columns) {
  std::vector<std::string> all = args;
  // The paths follow the options, copybook first, as on a command line.
  all.push_back((dir_->Path() / copybook).string());
  all.push_back((dir_->Path() / data).string());
  DecodeOptions options;
  std::string error;
  ASSERT_EQ(ParseDecodeOptions(all, options, error), DecodeParse::kRun) << error;
  options.quiet = true;
  session_ = std::make_unique<DecodeSession>();
  ASSERT_EQ(session_->Prepare(options), 0);
  const FramingOptions& framing = session_->Framing();
  // A record length given by the framing wins; when it is 0, the decoder's longest record is used.
  source_ = std::make_unique<RecordSource>(*session_->Files().front(), framing,
                                          framing.record_length > 0 ? framing.record_length : session_->Decoder().MaxLength());
  model_ = std::make_unique<RecordModel>(*source_, session_->Records(), session_->Decoder(), session_->Page(),
                                         session_->Decoder().Plan(0).Options());
  ASSERT_TRUE(model_->Setup(error)) << error;
  // A test that clears count_ before opening gets a viewer whose record count was not started
  // here.
  if (count_) {
    source_->StartCounting();
    source_->WaitForCount();
  }
  ViewerInfo info;
  info.file = data;
  info.recfm = "F";
  info.encoding = session_->Page().Name();
  info.notes = OpeningNotes(*source_);
  viewer_ = std::make_unique<Viewer>(*model_, info, rows, columns);
  viewer_->Open();
}

void ViewerTest::Keys(std::initializer_list<int16_t> keys) {
  for (int16_t key : keys) viewer_->HandleKey(key);
}

void ViewerTest::Type(const std::string& text) {
  // Where char is signed, a byte such as 0x84 would become -124; going through unsigned char keeps
  // it at 132.
  for (char c : text) viewer_->HandleKey(static_cast<int16_t>(static_cast<unsigned char>(c)));
}

int ViewerTest::RowWith(const std::string& text) const {
  for (int r = 1; r <= viewer_->Screen().Rows(); ++r)
    if (Row(r).find(text) != std::string::npos) return r;
  return 0;
}

}  // namespace viewer_test
