// Render commands and the render thread. Game code hands drawing work to the render thread with
// ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER and waits for it with FlushRenderingCommands. While no
// render thread runs (GUseThreadedRendering off, or before StartRenderingThread) every command runs
// at once on the thread that enqueues it.
#pragma once

#include "HAL/Platform.h"
#include "Templates/UniquePtr.h"

// The command list a render command is given. Commands here draw through the renderer directly, so
// it carries nothing; it exists so that commands keep the engine's shape.
class FRHICommandListImmediate
{
};

// One unit of work for the render thread.
class FRenderCommand
{
public:
  virtual ~FRenderCommand() = default;
  virtual void DoTask(FRHICommandListImmediate& RHICmdList) = 0;
  // The command's type name, for the log.
  virtual const TCHAR* GetName() const = 0;
};

// The setting: whether the renderer module starts a render thread. On by default.
extern bool GUseThreadedRendering;

// Starts the render thread "RenderThread"; nothing when it runs already. Game thread only.
void StartRenderingThread();
// Runs every queued command, then ends the render thread; nothing when none runs. Game thread only.
void StopRenderingThread();
// True while the render thread runs.
bool IsThreadedRendering();
// The same, as the engine's flag: set when the render thread has started, cleared when it has
// stopped. Game thread only.
extern bool GIsThreadedRendering;

// True on the render thread, and on any thread while no render thread runs (commands then run
// where they are enqueued).
bool IsInRenderingThread();

// Queues Command for the render thread, after every command queued before it; runs it at once when
// called on the render thread or while no render thread runs.
void EnqueueUniqueRenderCommand(TUniquePtr<FRenderCommand> Command);

// Waits until the render thread has run every command queued before the call. Returns at once on
// the render thread and while no render thread runs.
void FlushRenderingCommands();

// Declares a render command type TypeName with one member ParamName1 of ParamType1, initialised
// from ParamValue1 now, and queues one. The code (the last argument, usually a braced block) runs
// on the render thread and sees ParamName1 and RHICmdList.
#define ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(TypeName, ParamType1, ParamName1, ParamValue1, ...)   \
  do                                                                                                    \
  {                                                                                                     \
    class TypeName final : public FRenderCommand                                                        \
    {                                                                                                   \
    public:                                                                                             \
      explicit TypeName(ParamType1 In##ParamName1) : ParamName1(In##ParamName1) {}                      \
      void DoTask([[maybe_unused]] FRHICommandListImmediate& RHICmdList) override { __VA_ARGS__ }       \
      const TCHAR* GetName() const override { return TEXT(#TypeName); }                                 \
                                                                                                        \
    private:                                                                                            \
      ParamType1 ParamName1;                                                                            \
    };                                                                                                  \
    EnqueueUniqueRenderCommand(MakeUnique<TypeName>(ParamValue1));                                      \
  } while (false)
