"""Where a study's tasks run: a client the caller already has, a scheduler at an address, or a
LocalCluster of worker processes on this machine made for the study and closed after it."""
import os
from contextlib import contextmanager

# Tasks whose worker died are rescheduled by the scheduler itself; these retries cover a task that
# failed on a worker for a passing reason (a worker shutting down under it).
RETRIES = 2


def default_workers():
    return max(1, os.cpu_count() or 1)


@contextmanager
def study_client(client=None, scheduler=None, workers=None):
    """The distributed.Client a study submits to, made here unless one is given."""
    if client is not None:
        yield client
        return
    from distributed import Client, LocalCluster

    if scheduler:
        own = Client(scheduler)
        try:
            yield own
        finally:
            own.close()
        return
    # One thread per process: the engine's batch calls below 64 items stay on the calling thread, so
    # each worker is one core and the study scales with the number of workers.
    # Its dashboard listens on this machine only, on a free port, so that studies side by side
    # do not contend for one.
    cluster = LocalCluster(n_workers=int(workers or default_workers()), threads_per_worker=1, processes=True,
                           dashboard_address="127.0.0.1:0")
    own = Client(cluster)
    try:
        yield own
    finally:
        own.close()
        cluster.close()


# Larger inputs go to the workers once, ahead of the tasks, instead of inside every task's message.
_SHIP_ONCE_BYTES = 1 << 20


def shipped(client, value, size):
    """value as the tasks should take it: itself when small, else a future of it kept on every
    worker, so that a worker that dies leaves copies behind on the others."""
    return client.scatter(value, broadcast=True, hash=False) if size > _SHIP_ONCE_BYTES else value


def run_tasks(client, fn, calls, progress=None, name="study"):
    """fn(*args) for every args in calls, on the client's workers; the answers in the calls' order.
    progress(done, total) is called as each task finishes."""
    from distributed import as_completed

    if not calls:
        return []
    # One map call submits the whole graph at once, and results come back in batches: per-task
    # round trips would cost more than a small task.
    tag = os.urandom(4).hex()
    keys = [f"{name}-{i}-{tag}" for i in range(len(calls))]
    futures = client.map(fn, *zip(*calls), key=keys, pure=False, retries=RETRIES)
    where = {f.key: i for i, f in enumerate(futures)}
    answers = [None] * len(futures)
    try:
        for done, (future, answer) in enumerate(as_completed(futures, with_results=True), 1):
            answers[where[future.key]] = answer
            if progress:
                progress(done, len(futures))
    finally:
        for f in futures:
            f.release()
    return answers


def print_progress(stream, label):
    """A progress callback that writes "label: done/total tasks" lines to stream."""
    def report(done, total):
        print(f"{label}: {done}/{total} tasks done", file=stream, flush=True)
    return report
