/* A playback sound card for tests, as an alsa-lib plugin, so that a test can unplug a
 * card without having one. It takes its samples in real time and keeps the loudest
 * one it was given. The files in its control folder say what else it does:
 *
 *   unplugged          every call fails with ENODEV, as for a USB card whose cable
 *                      is pulled, and it cannot be opened;
 *   underrun           its next wait reports an underrun, and the file is removed;
 *   stalled            it stops taking samples, holds its writer inside the write, and
 *                      cannot be opened, as a sound server that went away without a
 *                      word; the writer it holds goes on once the file is removed;
 *   gone               its sound server went away, as a desktop's sound server's
 *                      plugin meets a restart of the server: every wait returns at
 *                      once, every write fails with an underrun, and the prepare that
 *                      follows succeeds.
 *
 * The loudest sample is kept as a float in the file "heard" of that folder, which the
 * test reads and sets to zero from its own process. An ALSA configuration names it:
 *
 *   pcm_type.loftwright_test_card { lib "/path/to/libasound_module_pcm_loftwright_test_card.so" }
 *   pcm.card { type loftwright_test_card  control "/path/to/folder"
 *              hint { show on  description "Test Card" } }
 */
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

typedef struct
{
    snd_pcm_ioplug_t io;
    char control[PATH_MAX];
    int timer;              /* readable once a period has been played */
    volatile float* heard;  /* the control folder's "heard", shared with the test */
    struct timespec since;  /* when the frame `playedThen` was played */
    int64_t playedThen;
    int64_t played;         /* frames played since the last prepare */
    int64_t written;        /* frames written since the last prepare */
    int running;
    int held;               /* its writer was held while stalled */
} TestCard;

/* The file of that name in the control folder. */
static void controlFile (const char* control, const char* name, char path[PATH_MAX])
{
    snprintf (path, PATH_MAX, "%s/%s", control, name);
}

static int flagged (const TestCard* card, const char* name)
{
    char path[PATH_MAX];
    controlFile (card->control, name, path);
    return access (path, F_OK) == 0;
}

static double secondsSince (const struct timespec* then)
{
    struct timespec now;
    clock_gettime (CLOCK_MONOTONIC, &now);
    return (double) (now.tv_sec - then->tv_sec) + (double) (now.tv_nsec - then->tv_nsec) * 1e-9;
}

/* While stalled, the card looks this often whether it was woken. */
static const long stalledLookNs = 100000000L;

/* The timer fires every `intervalNs`, or never for 0. */
static void setTimerInterval (TestCard* card, long intervalNs)
{
    struct itimerspec spec;
    memset (&spec, 0, sizeof spec);
    spec.it_interval.tv_sec = intervalNs / 1000000000L;
    spec.it_interval.tv_nsec = intervalNs % 1000000000L;
    spec.it_value = spec.it_interval;
    timerfd_settime (card->timer, 0, &spec, NULL);
}

static void setTimer (TestCard* card, int on)
{
    setTimerInterval (card, on ? (long) (1e9 * (double) card->io.period_size / (double) card->io.rate) : 0);
}

/* What the card has played by now: what real time allows, but never what it was not
 * given; time spent waiting for samples does not count. */
static void play (TestCard* card)
{
    if (! card->running || flagged (card, "stalled"))
        return;
    int64_t due = card->playedThen + (int64_t) (secondsSince (&card->since) * card->io.rate);
    if (due > card->written)
    {
        clock_gettime (CLOCK_MONOTONIC, &card->since);
        card->playedThen = card->written;
        due = card->written;
    }
    card->played = due;
}

static int cardStart (snd_pcm_ioplug_t* io)
{
    TestCard* card = io->private_data;
    if (flagged (card, "unplugged"))
        return -ENODEV;
    clock_gettime (CLOCK_MONOTONIC, &card->since);
    card->playedThen = card->played;
    card->running = 1;
    setTimer (card, 1);
    return 0;
}

static int cardStop (snd_pcm_ioplug_t* io)
{
    TestCard* card = io->private_data;
    card->running = 0;
    setTimer (card, 0);
    return 0;
}

static int cardPrepare (snd_pcm_ioplug_t* io)
{
    TestCard* card = io->private_data;
    if (flagged (card, "unplugged"))
        return -ENODEV;
    card->played = card->written = card->playedThen = 0;
    return cardStop (io);
}

static snd_pcm_sframes_t cardPointer (snd_pcm_ioplug_t* io)
{
    TestCard* card = io->private_data;
    /* Every look at an unplugged card's position fails, as the ioctl behind it does
     * for a card whose cable is pulled: also the look that comes before a write when
     * the writer is late and never waits. */
    if (flagged (card, "unplugged"))
    {
        snd_pcm_ioplug_set_state (io, SND_PCM_STATE_DISCONNECTED);
        return -ENODEV;
    }
    play (card);
    return (snd_pcm_sframes_t) (card->played % (int64_t) io->buffer_size);
}

static snd_pcm_sframes_t cardTransfer (snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas,
                                       snd_pcm_uframes_t offset, snd_pcm_uframes_t size)
{
    TestCard* card = io->private_data;
    if (flagged (card, "unplugged"))
        return -ENODEV;
    if (flagged (card, "gone"))
        return -EPIPE;
    float loudest = 0.0f;
    for (unsigned int c = 0; c < io->channels; ++c)
    {
        const char* base = (const char*) areas[c].addr + (areas[c].first + areas[c].step * offset) / 8;
        for (snd_pcm_uframes_t i = 0; i < size; ++i)
        {
            const float v = fabsf (*(const float*) (base + i * areas[c].step / 8));
            if (v > loudest)
                loudest = v;
        }
    }
    if (loudest > *card->heard)
        *card->heard = loudest;
    card->written += (int64_t) size;
    return (snd_pcm_sframes_t) size;
}

static int cardPollRevents (snd_pcm_ioplug_t* io, struct pollfd* fds, unsigned int count, unsigned short* revents)
{
    (void) fds;
    (void) count;
    TestCard* card = io->private_data;
    uint64_t ticks;
    while (read (card->timer, &ticks, sizeof ticks) > 0)
    {
    }
    *revents = POLLOUT;
    if (flagged (card, "gone"))
        return 0;
    if (flagged (card, "unplugged"))
    {
        snd_pcm_ioplug_set_state (io, SND_PCM_STATE_DISCONNECTED);
        *revents = POLLERR;
    }
    else if (flagged (card, "underrun"))
    {
        char path[PATH_MAX];
        controlFile (card->control, "underrun", path);
        unlink (path);
        snd_pcm_ioplug_set_state (io, SND_PCM_STATE_XRUN);
        *revents = POLLERR;
    }
    else if (flagged (card, "stalled"))
    {
        /* The writer stays in its wait; the timer only looks whether it was woken. */
        setTimerInterval (card, stalledLookNs);
        card->held = 1;
        *revents = 0;
    }
    else if (card->held)
    {
        card->held = 0;
        setTimer (card, card->running);
    }
    return 0;
}

static int cardClose (snd_pcm_ioplug_t* io)
{
    TestCard* card = io->private_data;
    close (card->timer);
    munmap ((void*) card->heard, sizeof (float));
    free (card);
    return 0;
}

static const snd_pcm_ioplug_callback_t callbacks = {
    .start = cardStart,
    .stop = cardStop,
    .pointer = cardPointer,
    .transfer = cardTransfer,
    .close = cardClose,
    .prepare = cardPrepare,
    .poll_revents = cardPollRevents,
};

/* The file "heard" of the control folder, mapped; NULL when it cannot be. */
static volatile float* mapHeard (const char* control)
{
    char path[PATH_MAX];
    controlFile (control, "heard", path);
    const int fd = open (path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return NULL;
    void* mapped = MAP_FAILED;
    if (ftruncate (fd, sizeof (float)) == 0)
        mapped = mmap (NULL, sizeof (float), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close (fd);
    return mapped == MAP_FAILED ? NULL : (volatile float*) mapped;
}

static int setConstraints (snd_pcm_ioplug_t* io)
{
    static const unsigned int access[] = { SND_PCM_ACCESS_RW_INTERLEAVED };
    static const unsigned int formats[] = { SND_PCM_FORMAT_FLOAT_LE };
    static const unsigned int rates[] = { 44100, 48000 };
    int err;
    if ((err = snd_pcm_ioplug_set_param_list (io, SND_PCM_IOPLUG_HW_ACCESS, 1, access)) < 0
        || (err = snd_pcm_ioplug_set_param_list (io, SND_PCM_IOPLUG_HW_FORMAT, 1, formats)) < 0
        || (err = snd_pcm_ioplug_set_param_list (io, SND_PCM_IOPLUG_HW_RATE, 2, rates)) < 0
        || (err = snd_pcm_ioplug_set_param_minmax (io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 2)) < 0
        || (err = snd_pcm_ioplug_set_param_minmax (io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 256, 65536)) < 0
        || (err = snd_pcm_ioplug_set_param_minmax (io, SND_PCM_IOPLUG_HW_PERIODS, 2, 8)) < 0)
        return err;
    return 0;
}

SND_PCM_PLUGIN_DEFINE_FUNC (loftwright_test_card)
{
    (void) root;
    const char* control = NULL;
    snd_config_iterator_t i, next;
    snd_config_for_each (i, next, conf)
    {
        snd_config_t* entry = snd_config_iterator_entry (i);
        const char* id;
        if (snd_config_get_id (entry, &id) < 0)
            continue;
        if (strcmp (id, "comment") == 0 || strcmp (id, "type") == 0 || strcmp (id, "hint") == 0)
            continue;
        if (strcmp (id, "control") == 0 && snd_config_get_string (entry, &control) >= 0)
            continue;
        SNDERR ("Unknown field %s", id);
        return -EINVAL;
    }
    if (control == NULL || strlen (control) >= PATH_MAX)
    {
        SNDERR ("control must name a folder");
        return -EINVAL;
    }
    if (stream != SND_PCM_STREAM_PLAYBACK)
        return -EINVAL;

    TestCard* card = calloc (1, sizeof (TestCard));
    if (card == NULL)
        return -ENOMEM;
    strcpy (card->control, control);
    if (flagged (card, "unplugged") || flagged (card, "stalled"))
    {
        const int refusal = flagged (card, "unplugged") ? -ENODEV : -ENOENT;
        free (card);
        return refusal;
    }
    card->heard = mapHeard (control);
    if (card->heard == NULL)
    {
        free (card);
        return -EIO;
    }
    card->timer = timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (card->timer < 0)
    {
        munmap ((void*) card->heard, sizeof (float));
        free (card);
        return -EIO;
    }

    card->io.version = SND_PCM_IOPLUG_VERSION;
    card->io.name = "Loftwright test sound card";
    card->io.callback = &callbacks;
    card->io.private_data = card;
    card->io.poll_fd = card->timer;
    card->io.poll_events = POLLIN;
    card->io.mmap_rw = 0;

    int err = snd_pcm_ioplug_create (&card->io, name, stream, mode);
    if (err < 0)
    {
        close (card->timer);
        munmap ((void*) card->heard, sizeof (float));
        free (card);
        return err;
    }
    if ((err = setConstraints (&card->io)) < 0)
    {
        snd_pcm_ioplug_delete (&card->io);
        return err;
    }
    *pcmp = card->io.pcm;
    return 0;
}

SND_PCM_PLUGIN_SYMBOL (loftwright_test_card);
