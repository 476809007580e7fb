package org.playroom.host.desktop;

import java.net.http.HttpClient;
import java.time.Duration;
import java.util.concurrent.Executor;

/**
 * The HTTP clients of the services: HTTP/1.1, redirects followed except from https to http,
 * a connect timeout, and the given executor.
 *
 * <p>A client is made lazily ({@link #lazy}): making one loads the JDK's HTTP and TLS classes
 * and sets up the default TLS context (the trust store is read and parsed), a few hundred
 * milliseconds that would otherwise fall on the app's start-up. A service asks for its client
 * on its own worker thread when it makes its first request, so that cost lands there, never on
 * the render thread or the services' construction; a run that fetches nothing never pays it.
 *
 * <p>Before the first client is made, the documented JDK networking property
 * "jdk.httpclient.bufsize" is raised from 16 KiB to 1 MiB unless the command line set it: with
 * the small default, reading a package body costs about twice as much CPU time per byte. The
 * property is read once per process, so this must run before any other code makes a client.
 */
final class HttpClients {
    static {
        if (System.getProperty("jdk.httpclient.bufsize") == null) {
            System.setProperty("jdk.httpclient.bufsize", Integer.toString(1 << 20));
        }
    }

    private HttpClients() {}

    /** A client made on the first {@link Lazy#get}, then kept. Thread-safe. */
    static final class Lazy {
        private final Executor m_executor;
        private final Duration m_connectTimeout;
        private volatile HttpClient m_client;

        private Lazy(Executor executor, Duration connectTimeout) {
            m_executor = executor;
            m_connectTimeout = connectTimeout;
        }

        /** The client; the first call makes it (call it off the render thread). */
        HttpClient get() {
            HttpClient client = m_client;
            if (client == null) {
                synchronized (this) {
                    client = m_client;
                    if (client == null) {
                        client = newClient(m_executor, m_connectTimeout);
                        m_client = client;
                    }
                }
            }
            return client;
        }
    }

    static Lazy lazy(Executor executor, Duration connectTimeout) {
        return new Lazy(executor, connectTimeout);
    }

    static HttpClient newClient(Executor executor, Duration connectTimeout) {
        return HttpClient.newBuilder()
            .version(HttpClient.Version.HTTP_1_1)
            .followRedirects(HttpClient.Redirect.NORMAL)
            .connectTimeout(connectTimeout)
            .executor(executor)
            .build();
    }
}
