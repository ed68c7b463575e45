/*
 * Wraps QtKeychain jobs in three calls that return at once and answer through a callback. Each
 * call builds a job with newJob(), connects its finished signal and starts it; outcomeOf() then
 * turns the job's error into an Outcome and logs real failures. The job carries the callback and
 * frees itself, so nothing is shared between calls.
 */
#include "platform/services/Keychain.h"

#include <qt6keychain/keychain.h>

#include "platform/core/Log.h"

namespace platform::Keychain {

namespace {

// JobType appears only in the return type, so callers have to name it. The job deletes itself
// after its finished signal; callers must neither delete it nor keep the pointer.
template <class JobType>
JobType* newJob(const QString& account)
{
    // Items are found by service name and account together, so a changed service name would leave
    // stored secrets out of reach.
    auto* job = new JobType(QString::fromLatin1(serviceName));
    job->setAutoDelete(true);
    // Nothing secret goes to a plain file when no keychain answers.
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

Outcome outcomeOf(const QKeychain::Job& job, const char* what)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return Outcome::Done;
    // A missing item is an ordinary answer, such as on a first run, and is not logged.
    case QKeychain::EntryNotFound:
        return Outcome::NotFound;
    default:
        // The error text names the item at most, never its secret.
        log(QStringLiteral("Keychain %1 of \"%2\" failed: %3")
                .arg(QString::fromLatin1(what), job.key(), job.errorString()));
        return Outcome::Failed;
    }
}

}  // namespace

void readPassword(const QString& account, std::function<void(std::optional<QString>)> done)
{
    auto* job = newJob<QKeychain::ReadPasswordJob>(account);
    QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job* finished) {
        const auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
        const Outcome outcome = outcomeOf(*read, "read");
        // A stored empty secret arrives as an engaged optional holding an empty string; a missing
        // item and a failed read both arrive as nullopt, and only the log tells them apart.
        if (done)
            done(outcome == Outcome::Done ? std::optional<QString>(read->textData()) : std::nullopt);
    });
    job->start();
}

void writePassword(const QString& account, const QString& secret, std::function<void(Outcome)> done)
{
    auto* job = newJob<QKeychain::WritePasswordJob>(account);
    job->setTextData(secret);
    QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job* finished) {
        const Outcome outcome = outcomeOf(*finished, "write");
        if (done)
            done(outcome);
    });
    job->start();
}

void deletePassword(const QString& account, std::function<void(Outcome)> done)
{
    auto* job = newJob<QKeychain::DeletePasswordJob>(account);
    QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job* finished) {
        Outcome outcome = outcomeOf(*finished, "removal");
        // The caller wants the item gone, and it is, so repeating a removal succeeds.
        if (outcome == Outcome::NotFound)
            outcome = Outcome::Done;
        if (done)
            done(outcome);
    });
    job->start();
}

}  // namespace platform::Keychain
