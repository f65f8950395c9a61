// The spooler printer port against a fake spooler: when jobs open and end, what they are titled,
// how the bytes go out, and which printer status each thing the spooler can do comes to.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/frontend.h"
#include "console/printer_stream.h"
#include "fake_spooler.h"
#include "platform/spooler/spooler_printer_port.h"
#include "state/failure.h"

namespace korvane::testing {
namespace {

using Calls = std::vector<std::string>;
using Titles = std::map<int, std::string>;
// Both sequences name job 1, so they fit the first job on a fresh fake spooler, which reset()
// provides for a table's next case.
const Calls kOpening = {"connect", "destination", "create desk", "start desk 1"};
// The cancel does not use the job's own connection: that is closed first, then a new one is opened
// for it and closed again.
const Calls kCancelling = {"disconnect", "connect", "cancel 1", "disconnect"};

const char* nameOf(PrinterStatus status) {
  switch (status) {
    case PrinterStatus::kReady:
      return "ready";
    case PrinterStatus::kPaperOut:
      return "paper out";
    case PrinterStatus::kIoError:
      return "i/o error";
    case PrinterStatus::kTimeout:
      return "time-out";
  }
  return "?";
}

// The port runs against a fake that records its calls by name and gives the replies queued with
// failNext, so a test checks both the status the program sees and the requests behind it. gtest
// builds a new fixture for each test, so job numbers start at 1.
class SpoolerPort : public ::testing::Test {
 protected:
  // Sends the text byte by byte; the first status that is not kReady, or kReady.
  PrinterStatus send(std::string_view text) {
    for (const char c : text) {
      // The cast keeps bytes above 0x7F whole where char is signed: '\xe9' may be negative as a
      // char and goes out as 233.
      const PrinterStatus status = port->send(static_cast<std::uint8_t>(c));
      // Stopping here matters to the fault tests: after send("SECOND") fails at 'S', a further 'E'
      // would be a new first byte and open another job.
      if (status != PrinterStatus::kReady) return status;
    }
    return PrinterStatus::kReady;
  }
  // A new port on a new fake spooler, for the next case of a table.
  void reset() {
    // The old port goes first, because its destructor finishes a job left open, and that must not
    // land in the next case's record. Replacing the spooler then drops old jobs, calls and unused
    // faults.
    port.reset();
    spooler = FakeSpooler{};
    port = std::make_unique<SpoolerPrinterPort>(std::make_unique<FakeLink>(spooler));
  }
  // The calls made since the record was last cleared, then clears it.
  Calls takeCalls() {
    Calls calls;
    calls.swap(spooler.calls);
    return calls;
  }

  // Declared before the port, so it is built first and destroyed last: the port's destructor may
  // still finish a job through it.
  FakeSpooler spooler;
  std::unique_ptr<SpoolerPrinterPort> port =
      std::make_unique<SpoolerPrinterPort>(std::make_unique<FakeLink>(spooler));
};

// The spooler is asked at the first byte; the job, named by its first line, once that has ended.
TEST_F(SpoolerPort, AJobOpensAtTheFirstByteIsCreatedAtItsFirstLineAndFinishedAtTheWait) {
  EXPECT_EQ(send("A"), PrinterStatus::kReady);
  EXPECT_EQ(takeCalls(), (Calls{"connect", "destination"}));
  EXPECT_EQ(send("B\r\n"), PrinterStatus::kReady);
  EXPECT_EQ(takeCalls(),
            (Calls{"create desk", "start desk 1"}));  // bytes wait for a chunk or the end
  port->finishJob();
  EXPECT_EQ(takeCalls(), (Calls{"write 4", "finish desk", "disconnect"}));
  EXPECT_EQ(spooler.documents, Calls{"AB\r\n"});
  EXPECT_EQ(spooler.titles, (Titles{{1, "AB"}}));
  EXPECT_FALSE(spooler.connected);
}

// Bytes such as tab, 0xE9 and 0x7F count as blanks; the first line with text is cut to 80
// characters, then trimmed. 79 T's, two blanks and an X are cut to 79 T's and one blank, and the
// trim leaves 79; trimming first would keep that blank. A full first chunk forces the job's
// creation, so a chunk of empty lines settles on "korvane" before LATE arrives.
TEST_F(SpoolerPort, EachJobIsTitledByItsFirstLineWithText) {
  // The literal with the control bytes is split after \xe9 because a hex escape takes in the hex
  // digits that follow, and C is one.
  struct Case {
    const char* what;
    std::string text;
    std::string title;
  } cases[] = {
      {"a report", "DRIVER PARAMETERS FOR WOOFER\r\n\r\nVOICE COIL\r\n",
       "DRIVER PARAMETERS FOR WOOFER"},
      {"empty lines and blanks first", "\r\n   \r\n  SEALED BOX  \r\nNEXT\r\n", "SEALED BOX"},
      {"control and other bytes as blanks",
       "A\x01\tB\xe9"
       "C\x7f\r\n",
       "A  B C"},
      {"nothing but blanks", "\r\n  \r\n", "korvane"},
      {"no line end before the wait", "LAST", "LAST"},
      {"a line longer than a title", std::string(100, 'T') + "\r\n", std::string(80, 'T')},
      {"cut, then trimmed", std::string(79, 'T') + "  X\r\n", std::string(79, 'T')},
      {"a chunk without a line end", std::string(kSpoolerChunkBytes + 3, 'x'),
       std::string(80, 'x')},
      {"a chunk of empty lines", std::string(kSpoolerChunkBytes, '\n') + "LATE\r\n", "korvane"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    EXPECT_EQ(send(c.text), PrinterStatus::kReady);
    port->finishJob();
    EXPECT_EQ(spooler.titles, (Titles{{1, c.title}}));
    EXPECT_EQ(spooler.documents, Calls{c.text});
  }
}

TEST_F(SpoolerPort, EachStretchBetweenWaitsIsOneJob) {
  port->finishJob();  // nothing printed yet: no job, no connection
  EXPECT_TRUE(spooler.calls.empty());
  PrinterStream printer(*port);
  printer.printText("VENTED BOX");
  printer.printEndLine();
  printer.finishJob();
  printer.printText("SEALED BOX");
  printer.printEndLine();
  printer.finishJob();
  printer.finishJob();
  EXPECT_EQ(spooler.documents, (Calls{"VENTED BOX\r\n", "SEALED BOX\r\n"}));
  EXPECT_EQ(spooler.titles, (Titles{{1, "VENTED BOX"}, {2, "SEALED BOX"}}));
  EXPECT_EQ(spooler.lastJobId, 2);
  EXPECT_FALSE(spooler.connected);
}

TEST_F(SpoolerPort, BytesAreStreamedInChunks) {
  // With 4096-byte chunks this is 8197 bytes: two full writes while sending, and 5 bytes left for
  // finishJob. There is no line end, so the job is created when the first chunk fills.
  const std::string report(2 * kSpoolerChunkBytes + 5, 'R');
  EXPECT_EQ(send(report), PrinterStatus::kReady);
  const std::string chunk = "write " + std::to_string(kSpoolerChunkBytes);
  Calls expected = kOpening;
  expected.insert(expected.end(), {chunk, chunk});
  EXPECT_EQ(takeCalls(), expected);
  port->finishJob();
  EXPECT_EQ(takeCalls(), (Calls{"write 5", "finish desk", "disconnect"}));
  EXPECT_EQ(spooler.documents, Calls{report});
}

TEST_F(SpoolerPort, TheDestructorFinishesAnOpenJob) {
  EXPECT_EQ(send("LAST"), PrinterStatus::kReady);
  // No line end has come, so the job does not exist yet: the destructor has to create, title,
  // write and finish it.
  port.reset();
  EXPECT_EQ(spooler.documents, Calls{"LAST"});
  EXPECT_EQ(spooler.titles, (Titles{{1, "LAST"}}));
  EXPECT_FALSE(spooler.connected);
}

// A fault while the job is being opened ends the output at the first byte (reaching the spooler)
// or at the end of the first line (creating the job); a job already created is cancelled; the
// connection is closed; the next byte tries afresh.
TEST_F(SpoolerPort, FaultsWhileOpeningMapToPrinterStatuses) {
  // The same reply maps differently by step: kNotFound is out of paper at "destination" and
  // "create", but an I/O error at "start", where the job already exists.
  struct Case {
    const char* step;
    SpoolerReply reply;
    PrinterStatus status;
    bool jobCreated;
  } cases[] = {
      {"connect", SpoolerReply::kUnreachable, PrinterStatus::kPaperOut, false},
      {"connect", SpoolerReply::kNoAnswer, PrinterStatus::kTimeout, false},
      {"connect", SpoolerReply::kBroken, PrinterStatus::kIoError, false},
      {"destination", SpoolerReply::kNotFound, PrinterStatus::kPaperOut, false},
      {"destination", SpoolerReply::kUnreachable, PrinterStatus::kPaperOut, false},
      {"destination", SpoolerReply::kNoAnswer, PrinterStatus::kTimeout, false},
      {"destination", SpoolerReply::kRefused, PrinterStatus::kIoError, false},
      {"destination", SpoolerReply::kBroken, PrinterStatus::kIoError, false},
      {"create", SpoolerReply::kNotAccepting, PrinterStatus::kPaperOut, false},
      {"create", SpoolerReply::kNotFound, PrinterStatus::kPaperOut, false},
      {"create", SpoolerReply::kNoAnswer, PrinterStatus::kTimeout, false},
      {"create", SpoolerReply::kRefused, PrinterStatus::kIoError, false},
      {"create", SpoolerReply::kBroken, PrinterStatus::kIoError, false},
      {"start", SpoolerReply::kNoAnswer, PrinterStatus::kTimeout, true},
      {"start", SpoolerReply::kNotFound, PrinterStatus::kIoError, true},
      {"start", SpoolerReply::kRefused, PrinterStatus::kIoError, true},
      {"start", SpoolerReply::kBroken, PrinterStatus::kIoError, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " -> " + nameOf(c.status));
    reset();
    spooler.failNext(c.step, c.reply);
    EXPECT_EQ(send("A\r\n"), c.status);
    EXPECT_FALSE(spooler.connected);
    EXPECT_EQ(spooler.jobs.size(), c.jobCreated ? 1u : 0u);
    if (c.jobCreated) {
      EXPECT_EQ(spooler.jobs[1], JobState::kCanceled);
      const Calls tail(spooler.calls.end() - kCancelling.size(), spooler.calls.end());
      EXPECT_EQ(tail, kCancelling);
    }
    // The failed text is dropped, not kept for a retry: the new job holds "B" alone.
    EXPECT_EQ(port->send('B'), PrinterStatus::kReady);
    port->finishJob();
    EXPECT_EQ(spooler.documents, Calls{"B"});
  }
}

TEST_F(SpoolerPort, AStoppedOrRefusingDestinationIsPaperOut) {
  struct Case {
    bool stopped;
    bool accepting;
    PrinterStatus status;
  } cases[] = {
      {false, true, PrinterStatus::kReady},
      {true, true, PrinterStatus::kPaperOut},
      {false, false, PrinterStatus::kPaperOut},
      {true, false, PrinterStatus::kPaperOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stopped ? "stopped" : "idle") +
                 (c.accepting ? ", accepting" : ", rejecting"));
    reset();
    spooler.destination = {"desk", c.stopped, c.accepting};
    EXPECT_EQ(send("A\r\n"), c.status);
    EXPECT_EQ(spooler.lastJobId, c.status == PrinterStatus::kReady ? 1 : 0);
  }
}

TEST_F(SpoolerPort, AFaultWhileStreamingCancelsTheHalfWrittenJob) {
  struct Case {
    SpoolerReply reply;
    PrinterStatus status;
  } cases[] = {
      {SpoolerReply::kNoAnswer, PrinterStatus::kTimeout},
      {SpoolerReply::kBroken, PrinterStatus::kIoError},
      {SpoolerReply::kRefused, PrinterStatus::kIoError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(nameOf(c.status));
    reset();
    spooler.failNext("write", c.reply);
    // The bytes have no line end, so 4095 of them cause no more than the connection and the
    // destination lookup; byte 4096 creates the job, starts it and makes the write that fails, in
    // one call.
    for (std::size_t n = 1; n < kSpoolerChunkBytes; ++n)
      ASSERT_EQ(port->send('x'), PrinterStatus::kReady);
    EXPECT_EQ(port->send('x'), c.status);  // the byte that fills the first chunk
    EXPECT_EQ(spooler.jobs[1], JobState::kCanceled);
    const Calls tail(spooler.calls.end() - kCancelling.size(), spooler.calls.end());
    EXPECT_EQ(tail, kCancelling);
    spooler.calls.clear();
    port->finishJob();  // nothing left open to finish
    EXPECT_TRUE(spooler.calls.empty());
    EXPECT_FALSE(spooler.connected);
  }
}

TEST_F(SpoolerPort, ACancelThatCannotBeSentStillClosesTheConnection) {
  spooler.failNext("start", SpoolerReply::kBroken);
  // Replies queue up per step: this entry lets the first connect succeed, so that kUnreachable
  // falls on the reconnection for the cancel. Without it the output would fail at its first byte.
  spooler.failNext("connect", SpoolerReply::kDone);  // the job's own connection
  spooler.failNext("connect", SpoolerReply::kUnreachable);
  // The status is that of the first fault; an unreachable spooler at the cancel does not turn it
  // into out of paper.
  EXPECT_EQ(send("A\r\n"), PrinterStatus::kIoError);
  EXPECT_EQ(takeCalls(), (Calls{"connect", "destination", "create desk", "start desk 1",
                                "disconnect", "connect"}));
  EXPECT_FALSE(spooler.connected);
}

// The program does not wait on finishJob to hear of a failure, so the next job's first byte
// reports it, once.
TEST_F(SpoolerPort, AJobThatFailsAtItsEndIsReportedAtTheNextFirstByte) {
  struct Case {
    const char* step;
    SpoolerReply reply;
  } cases[] = {
      {"write", SpoolerReply::kBroken},
      {"finish", SpoolerReply::kRefused},
      {"finish", SpoolerReply::kNoAnswer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    reset();
    // One byte without a line end opens the connection and no more, so the job's creation, write
    // and finish take place inside finishJob.
    EXPECT_EQ(port->send('A'), PrinterStatus::kReady);
    spooler.failNext(c.step, c.reply);
    port->finishJob();
    EXPECT_EQ(spooler.jobs[1], JobState::kCanceled);
    EXPECT_FALSE(spooler.connected);
    // The late report is an I/O error even where the finish went unanswered, which during a byte
    // would be a time-out. 'B' is used up by the report and is not printed.
    EXPECT_EQ(port->send('B'), PrinterStatus::kIoError);
    EXPECT_EQ(spooler.lastJobId, 1);  // no job for the byte that reported it
    EXPECT_FALSE(spooler.connected);
    EXPECT_EQ(port->send('C'), PrinterStatus::kReady);
    port->finishJob();
    EXPECT_EQ(spooler.documents, Calls{"C"});
  }
}

TEST_F(SpoolerPort, AJobTheSpoolerAbortsIsReportedOnce) {
  EXPECT_EQ(send("FIRST"), PrinterStatus::kReady);
  port->finishJob();
  spooler.jobs[1] = JobState::kAborted;  // the printer failed it after it was queued
  takeCalls();
  // Earlier jobs are asked after once the destination is known and before a new job is created, so
  // the report costs no job number: the next one is 2.
  EXPECT_EQ(send("SECOND"), PrinterStatus::kIoError);
  EXPECT_EQ(takeCalls(), (Calls{"connect", "destination", "job-state 1", "disconnect"}));
  // Job 1 is forgotten once reported; otherwise its state would be asked again here and fail this
  // output too.
  EXPECT_EQ(send("THIRD\r\n"), PrinterStatus::kReady);
  EXPECT_EQ(takeCalls(), (Calls{"connect", "destination", "create desk", "start desk 2"}));
}

TEST_F(SpoolerPort, AJobUnderWayIsFollowedUntilItEnds) {
  EXPECT_EQ(send("FIRST"), PrinterStatus::kReady);
  port->finishJob();
  EXPECT_EQ(send("SECOND"), PrinterStatus::kReady);  // job 1 still queued
  port->finishJob();
  spooler.jobs[1] = JobState::kAborted;
  spooler.jobs[2] = JobState::kCompleted;
  takeCalls();
  // The abort of job 1 does not cut the round short: job 2 is asked after too, found completed and
  // dropped, so "FOURTH" asks after neither.
  EXPECT_EQ(send("THIRD"), PrinterStatus::kIoError);
  EXPECT_EQ(takeCalls(),
            (Calls{"connect", "destination", "job-state 1", "job-state 2", "disconnect"}));
  EXPECT_EQ(send("FOURTH\r\n"), PrinterStatus::kReady);
  EXPECT_EQ(takeCalls(), (Calls{"connect", "destination", "create desk", "start desk 3"}));
}

TEST_F(SpoolerPort, TheEightNewestJobsAreFollowed) {
  // Nine reports while the printer is busy: the oldest is no longer asked after, the newest is.
  for (int job = 1; job <= 9; ++job) {
    EXPECT_EQ(send("REPORT"), PrinterStatus::kReady);
    port->finishJob();
  }
  // The abort is set on the newest job to show that it was kept: had the ninth been turned away
  // instead of the oldest, the port would ask after 1 to 8 and report ready.
  spooler.jobs[9] = JobState::kAborted;
  takeCalls();
  EXPECT_EQ(send("TENTH"), PrinterStatus::kIoError);
  Calls asked = {"connect", "destination"};
  for (int job = 2; job <= 9; ++job) asked.push_back("job-state " + std::to_string(job));
  asked.push_back("disconnect");
  EXPECT_EQ(takeCalls(), asked);
}

TEST_F(SpoolerPort, AskingAfterEarlierJobs) {
  // Rows whose reply is not kDone carry kAborted, so that a port reading the state despite the
  // reply would be caught. A job that is gone or hidden counts as no failure, while no answer ends
  // the output.
  struct Case {
    const char* what;
    SpoolerReply reply;
    JobState state;
    PrinterStatus status;
  } cases[] = {
      {"completed", SpoolerReply::kDone, JobState::kCompleted, PrinterStatus::kReady},
      {"cancelled by someone", SpoolerReply::kDone, JobState::kCanceled, PrinterStatus::kReady},
      {"aborted", SpoolerReply::kDone, JobState::kAborted, PrinterStatus::kIoError},
      {"forgotten", SpoolerReply::kNotFound, JobState::kAborted, PrinterStatus::kReady},
      {"not ours to see", SpoolerReply::kRefused, JobState::kAborted, PrinterStatus::kReady},
      {"no answer", SpoolerReply::kNoAnswer, JobState::kAborted, PrinterStatus::kTimeout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    EXPECT_EQ(port->send('A'), PrinterStatus::kReady);
    port->finishJob();
    spooler.jobs[1] = c.state;
    spooler.failNext("job-state", c.reply);
    EXPECT_EQ(port->send('B'), c.status);
    // A ready port keeps its connection for the new job, so a closed one is required of failures
    // alone.
    EXPECT_FALSE(spooler.connected && c.status != PrinterStatus::kReady);
  }
}

TEST_F(SpoolerPort, AFaultReachesTheProgramAsItsFailureCode) {
  struct Case {
    SpoolerReply reply;
    std::int16_t code;
  } cases[] = {
      {SpoolerReply::kUnreachable, kPrinterOutOfPaper},
      {SpoolerReply::kNoAnswer, kPrinterTimeout},
      {SpoolerReply::kBroken, kDeviceIoError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    reset();
    spooler.failNext("connect", c.reply);
    PrinterStream printer(*port);
    std::int16_t code = 0;
    try {
      printer.printText("OPTIMUM VENTED BOX");
    } catch (const Failure& failure) {
      code = failure.code;
    }
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(printer.column(), 0);
  }
}

// The user ends the program while a request waits: the port cancels the job and ends the
// program, wherever the wait was; the next port's work is not upset.
TEST_F(SpoolerPort, EndingTheProgramDuringAWaitCancelsTheJobAndEndsIt) {
  struct Case {
    const char* step;
    bool atFinish;  // the wait is the job's end, not one of its bytes
    Calls calls;    // from the wait on
  };
  // What is undone depends on how far the job got: at "destination" none exists and a disconnect
  // is enough; from "start" on, job 1 exists and is cancelled.
  const Case cases[] = {
      {"destination", false, {"connect", "destination", "disconnect"}},
      {"start",
       false,
       {"connect", "destination", "create desk", "start desk 1", "disconnect", "connect",
        "cancel 1", "disconnect"}},
      {"write",
       false,
       {"create desk", "start desk 1", "write 4096", "disconnect", "connect", "cancel 1",
        "disconnect"}},
      {"finish",
       true,
       {"create desk", "start desk 1", "write 5", "finish desk", "disconnect", "connect",
        "cancel 1", "disconnect"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    reset();
    // Compared as std::string, since == on two char pointers would compare addresses. The 4095
    // bytes leave room for one, so the 'X' sent below fills the chunk and runs into the wait.
    if (c.step == std::string("write")) {
      ASSERT_EQ(send(std::string(kSpoolerChunkBytes - 1, 'W')), PrinterStatus::kReady);
    } else if (c.atFinish) {
      ASSERT_EQ(send("BYTES"), PrinterStatus::kReady);
    }
    // The "write" and "finish" rows list calls from the wait on, so the connect and destination of
    // the setup bytes are removed.
    if (c.step != std::string("destination") && c.step != std::string("start")) takeCalls();
    spooler.failNext(c.step, SpoolerReply::kEnded);
    // The cast gives both branches of the conditional the type void.
    EXPECT_THROW(c.atFinish ? port->finishJob() : static_cast<void>(send("X\r\n")), ProgramEnded);
    EXPECT_EQ(takeCalls(), c.calls);
    EXPECT_TRUE(spooler.documents.empty());
    EXPECT_FALSE(spooler.connected);
    port.reset();  // nothing left open to finish
    EXPECT_TRUE(spooler.calls.empty());
  }
}

}  // namespace
}  // namespace korvane::testing
