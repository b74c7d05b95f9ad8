// `karto view`: the options checked and the file opened as the decoder
// does (any error is one line on standard error before the screen starts),
// then the viewer on the terminal until the user quits.
#include "app/view_command.h"

#include "app/decode_options.h"
#include "app/decode_session.h"
#include "common/status.h"
#include "platform/console.h"
#include "platform/curses_terminal.h"
#include "platform/screen.h"
#include "viewer/record_model.h"
#include "viewer/record_source.h"
#include "viewer/viewer.h"

namespace karto {

namespace {

// Runs the interactive viewer on top of the decode machinery. RunView parses the arguments with
// decode's own option parser, turns down the options that only concern written output, insists on
// one data file and prepares a DecodeSession. ViewFile then builds a record source and a model
// from that session and hands the model to the viewer. Each step that fails returns its exit code
// at once, so the terminal is started only after the options, the session, the model and the
// diagnosis have passed.
constexpr char kCommand[] = "view";

// The decode options that say what is written, which the viewer has no use
// for: the first one given, or "".
std::string OutputOptionGiven(const DecodeOptions& o) {
  // Default options serve as the yardstick, so an option spelled out with its default value counts
  // as not given. With several given, the order of these tests picks the one named: -o comes
  // before --skip however they were typed.
  const DecodeOptions plain;
  if (o.output != plain.output) return "-o";
  if (o.format != plain.format) return "-f";
  if (o.schema != plain.schema) return "--schema";
  if (o.dump != plain.dump) return "--dump";
  if (o.jobs != plain.jobs) return "-j";
  if (o.skip != plain.skip) return "--skip";
  if (o.count != plain.count) return "--count";
  if (o.has_byte_range) return "--byte-range";
  if (o.max_errors != plain.max_errors) return "--max-errors";
  if (o.skip_unmatched) return "--unmatched";
  return "";
}

const char* RecfmName(DecodeRecfm recfm) {
  switch (recfm) {
    case DecodeRecfm::kF: return "F";
    case DecodeRecfm::kFB: return "FB";
    case DecodeRecfm::kV: return "V";
    case DecodeRecfm::kVB: return "VB";
    case DecodeRecfm::kLine: return "LINE";
  }
  // Reached only by a value that no case names; it is shown as F.
  return "F";
}

// Needs a session whose Prepare returned 0 and that holds at least one file, since front() is
// taken unchecked.
int ViewFile(DecodeSession& session, const DecodeOptions& options) {
  const dos::DataFile& file = *session.Files().front();
  // A positive record length from the framing wins, otherwise the decoder's longest record is
  // used: 80 with a maximum of 120 gives 80, 0 gives 120.
  const int64_t expected = session.Framing().record_length > 0 ? session.Framing().record_length : session.Decoder().MaxLength();
  RecordSource source(file, session.Framing(), expected);
  RecordModel model(source, session.Records(), session.Decoder(), session.Page(), session.Decoder().Plan(0).Options());
  std::string error;
  if (!model.Setup(error)) return DecodeSession::BadUsage(error, kCommand);
  ViewerInfo info;
  info.file = file.Path();
  info.recfm = RecfmName(options.recfm);
  // A guessed encoding is marked, for example "cp037 (auto)"; one that was not guessed shows its
  // bare name.
  info.encoding = session.Page().Name() + (session.GuessedEncoding().empty() ? "" : " (auto)");
  // The decoder's diagnosis when the file and the layout do not fit; else
  // what the framing alone can tell.
  if (const int rc = session.Diagnose(); rc != 0) return rc;
  info.notes = session.Diagnosis().empty() ? OpeningNotes(source) : session.Diagnosis();
  // The viewer takes the whole terminal, whatever its size.
  terminal::FollowTerminalSize(true);
  if (terminal::Start() != 0) {
    // Takes back the setting made just before Start, as this path leaves without reaching Stop.
    terminal::FollowTerminalSize(false);
    console::WriteErrorLine("karto: view: needs a terminal (standard input and output)");
    return terminal::kNoTerminal;
  }
  text_screen::ClearScreen();
  text_screen::SetCursorVisible(false);
  // Counting waits until the terminal is up, so a failed start returns without having begun it.
  source.StartCounting();
  Viewer viewer(model, info, text_screen::Rows(), text_screen::Columns());
  viewer.Open();
  viewer.Run();
  // Any return added after a successful Start has to come through here, or the terminal is left in
  // screen mode.
  terminal::Stop();
  return 0;
}

}  // namespace

// The match is exact and case-sensitive, so "View" is not taken. The empty test must come first
// because args[0] needs an element.
bool IsViewCommandLine(const std::vector<std::string>& args) { return !args.empty() && args[0] == "view"; }

int RunView(const std::vector<std::string>& args) {
  DecodeOptions options;
  std::string error;
  switch (ParseDecodeOptions(args, options, error)) {
    case DecodeParse::kHelp:
      console::Write(ViewUsageText());
      return 0;
    case DecodeParse::kBadUsage:
      return DecodeSession::BadUsage(error, kCommand);
    case DecodeParse::kRun:
      break;
  }
  // With -o out.txt the message reads "-o is an option of decode, not of view".
  if (const std::string given = OutputOptionGiven(options); !given.empty())
    return DecodeSession::BadUsage(given + " is an option of decode, not of view", kCommand);
  // Turns down none as well as several; ViewFile looks at the first file only.
  if (options.data_files.size() != 1) return DecodeSession::BadUsage("view shows one data file", kCommand);
  // Set after parsing, so it overrides whatever the arguments left there, and before Prepare,
  // which takes these options.
  options.quiet = true;
  DecodeSession session;
  session.SetCommand(kCommand);
  if (const int rc = session.Prepare(options); rc != 0) return rc;
  return ViewFile(session, options);
}

// The option list leaves out what OutputOptionGiven rejects; a change to either has to be matched
// in the other.
std::string ViewUsageText() {
  return "Usage: karto view [OPTION]... COPYBOOK DATAFILE\n"
         "Shows the records of DATAFILE on the terminal, item by item through the\n"
         "layout of a COBOL copybook, with the hex of each field and its value.\n"
         "\n"
         "Records, framing and values as for 'karto decode':\n"
         "  -r, --record=NAME         the 01 record (default: the first)\n"
         "      --select=RECORD:FIELD=VALUE, --select=RECORD:*\n"
         "                            pick the layout of each record by a field's value\n"
         "      --recfm=F|FB|V|VB|LINE, --lrecl=N, --rdw-order=big|little,\n"
         "      --rdw-length=inclusive|exclusive, --header-bytes=N, --trailer-bytes=N,\n"
         "      --record-prefix=N, --record-suffix=N\n"
         "  -e, --encoding=NAME       auto (default), ascii, latin1, utf8, cp437, cp037, ...\n"
         "      --comp5=big|little, --float=ibm|ieee-big|ieee-little\n"
         "  -I DIR, --free, --fixed, -b byte|word   the copybook as for a layout\n"
         "\n"
         "Keys: F1 help; Up, Down, PgUp, PgDn, Home, End move; Right/Left or +/- next and\n"
         "previous record; g N or g @OFFSET go to a record; / search the selected field,\n"
         "n again; e next record with an invalid field; x dump; t table of records;\n"
         "c next code page; l choose the 01; Esc or q quit.\n"
         "\n"
         "Exit status: 0 when the viewer ended, 8 for a bad option, the file error codes.\n";
}

}  // namespace karto
