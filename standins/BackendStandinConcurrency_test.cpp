// The server-wide client: one thread renews the system token the way the
// server's timer does while eight request threads read it and post logs.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/foundation/KVR.JWT.h"
#include "core/session/KVR.Rest.h"
#include "standins/StandinProcess.h"

namespace kvr {
namespace {

using namespace standin_testing;

TEST(TKVRRestClientShared, RenewalWhileEightThreadsReadTheToken) {
  StandinProcess standin;
  TKVRRestClient client;
  client.SetTimeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(10000));
  client.SetHost(standin.Host());
  client.CreateBearerToken("SystemFrontEnd", kSystemPIN, "", "", "", "");
  ASSERT_FALSE(client.BearerToken().empty());

  std::atomic<bool> done{false};
  std::atomic<int> renewals{0};
  std::atomic<int> logged{0};
  std::atomic<int> badTokens{0};

  TKVRBackEndSettings settings;
  settings.APIRestServer_uriFull = standin.Host();
  settings.SystemMasterPIN = kSystemPIN;
  std::thread renewer([&] {
    for (int i = 0; i < 40; ++i) {
      // Host assignment (empties the token), exchange without the lock, store.
      if (KVRRenewSystemToken(client, settings)) ++renewals;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the timer's pause
    }
    done = true;
  });

  std::vector<std::thread> readers;
  for (int r = 0; r < 8; ++r) {
    readers.emplace_back([&, r] {
      int n = 0;
      while (!done || n < 3) {
        const std::string token = client.BearerToken();
        if (!token.empty()) {
          try {
            if (TKVRJWT::Decode(token).VerifySignature(kTokenKey) != TKVRJWTSignature::Valid)
              ++badTokens;
          } catch (const EKVRJWTError&) {
            ++badTokens;  // a torn read would show here
          }
        }
        const std::string reply =
            client.Send(krmPost, "Services/ServiceDebug/Log",
                        KVRLogRecordBody("SarvikFrontEnd", std::to_string(r), "reader", "Message",
                                         std::to_string(n)),
                        "value");
        if (reply == "OK") ++logged;
        ++n;
      }
    });
  }
  renewer.join();
  for (auto& t : readers) t.join();

  EXPECT_EQ(renewals, 40);
  EXPECT_EQ(badTokens, 0);
  EXPECT_GT(logged, 0);
  // Every accepted record is in the file, each line whole.
  const auto lines = ReadLines(standin.LogDir() / "debug-log.jsonl");
  EXPECT_EQ(static_cast<int>(lines.size()), logged.load());
}

}  // namespace
}  // namespace kvr
