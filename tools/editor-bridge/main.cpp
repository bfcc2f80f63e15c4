// editor_bridge: one Brenvale instance, created as the VST2 entry point creates it, with a host
// callback that reports every call, and a web view (PipeWebView) that is a browser run by the
// browser test. Commands arrive on standard input, one JSON object a line:
//   {"cmd":"open"} / {"cmd":"close"}      the host opens or closes the editor (effEditOpen/Close)
//   {"cmd":"loaded"}                       the page has loaded in the browser
//   {"cmd":"message","json":TEXT}          the page posted a message (IPlugSendMsg)
//   {"cmd":"setParameter","index":I,"value":V}   the host sets a parameter, from its own thread
//   {"cmd":"param","index":I,"id":N}       answers {"event":"reply","id":N,...} with the value
//   {"cmd":"sync","id":N}                  answers once everything before it has been handled
//   {"cmd":"quit"}
// Everything but setParameter runs on the user-interface thread, which also drives the 50 ms
// editor tick through the host's idle call (effEditIdle).
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "BridgeChannel.h"
#include "Brenvale.h"
#include "MakePlug.h"
#include "PipeWebView.h"
#include "UiLoop.h"
#include "vst2/EffectOpcodes.h"
#include "vst2/HostOpcodes.h"

namespace {

BridgeChannel gChannel;

intptr_t RecordHostCall(void*, int32_t opcode, int32_t index, intptr_t value, void*, float opt) {
    gChannel.Emit({{"event", "host"}, {"opcode", opcode}, {"index", index}, {"value", value}, {"opt", opt}});
    return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

class Bridge {
public:
    Bridge() : mLoop([this] { Dispatch(vst2::effEditIdle); }) {
        InstanceInfo info;
        info.hostCallback = RecordHostCall;
        mPlug = iplug::MakePlug(info);
        mPlug->EnsureDefaultPreset();
        mEffect = &mPlug->GetAEffect();
        mPlug->SetWebViewFactory([this](IWebView& owner, void*, int width, int height) {
            auto view = std::make_unique<PipeWebView>(gChannel, width, height);
            // A web view reports that it exists once its creation has returned, as real ones do.
            PipeWebView* created = view.get();
            mLoop.Post([this, &owner, created] {
                if (mView == created) owner.OnWebViewReady();
            });
            mView = created;
            return view;
        });
        Dispatch(vst2::effOpen);
        mEffect->dispatcher(mEffect, vst2::effSetSampleRate, 0, 0, nullptr, 48000.f);
        Dispatch(vst2::effSetBlockSize, 512);
        Dispatch(vst2::effMainsChanged, 1);
    }

    ~Bridge() { Dispatch(vst2::effClose); }  // the wrapper destroys the instance

    // Reads commands until the input ends or says quit; the user-interface thread is this one.
    void Run() {
        std::thread reader([this] {
            nlohmann::json command;
            while (gChannel.Next(command)) {
                if (command.value("cmd", "") == "setParameter") {
                    // The host's own thread; the editor sees the change at its next tick.
                    Guarded(command, [&] {
                        const int index = ParamIndex(command);
                        if (index >= 0) mEffect->setParameter(mEffect, index, command.value("value", 0.f));
                    });
                    continue;
                }
                const bool quit = command.value("cmd", "") == "quit";
                mLoop.Post([this, command] { Guarded(command, [&] { Handle(command); }); });
                if (quit) return;
            }
            mLoop.Post([this] { mLoop.Quit(); });
        });
        mLoop.Run();
        reader.join();
    }

private:
    intptr_t Dispatch(int32_t opcode, intptr_t value = 0) {
        return mEffect->dispatcher(mEffect, opcode, 0, value, nullptr, 0.f);
    }

    // A malformed command (a member of the wrong type) is reported and skipped.
    template <typename F>
    static void Guarded(const nlohmann::json& command, F&& run) {
        try {
            run();
        } catch (const std::exception& e) {
            gChannel.Emit({{"event", "error"}, {"what", std::string(e.what()) + " in " + command.dump()}});
        }
    }

    // The command's parameter index, or -1 (reported) when there is no such parameter.
    int ParamIndex(const nlohmann::json& command) const {
        const int index = command.value("index", -1);
        if (index >= 0 && index < mPlug->NParams()) return index;
        gChannel.Emit({{"event", "error"}, {"what", "no parameter " + std::to_string(index)}});
        return -1;
    }

    void Handle(const nlohmann::json& command) {
        const std::string cmd = command.value("cmd", "");
        if (cmd == "open") {
            gChannel.Emit({{"event", "opened"}, {"result", Dispatch(vst2::effEditOpen)}});
        } else if (cmd == "close") {
            mView = nullptr;
            gChannel.Emit({{"event", "closed"}, {"result", Dispatch(vst2::effEditClose)}});
        } else if (cmd == "loaded") {
            if (mView) mPlug->OnWebContentLoaded();
        } else if (cmd == "message") {
            if (mView) mPlug->OnMessageFromWebView(command.value("json", "").c_str());
        } else if (cmd == "param") {
            const int index = ParamIndex(command);
            if (index < 0) return;
            gChannel.Emit({{"event", "reply"}, {"id", command.value("id", 0)},
                           {"normalized", mEffect->getParameter(mEffect, index)},
                           {"value", mPlug->GetParam(index)->Value()}});
        } else if (cmd == "sync") {
            gChannel.Emit({{"event", "reply"}, {"id", command.value("id", 0)}});
        } else if (cmd == "quit") {
            mLoop.Quit();
        } else {
            gChannel.Emit({{"event", "error"}, {"what", "unknown command " + cmd}});
        }
    }

    UiLoop mLoop;
    Brenvale* mPlug = nullptr;
    vst2::AEffect* mEffect = nullptr;
    PipeWebView* mView = nullptr;  // the open editor's web view, owned by the plug-in
};

}  // namespace

int main() {
    try {
        Bridge bridge;
        bridge.Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "editor_bridge: %s\n", e.what());
        return 1;
    }
    return 0;
}
