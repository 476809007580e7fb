package org.playroom.host.desktop;

import java.net.http.HttpClient;
import java.time.Duration;
import java.util.concurrent.Executor;

/**
 * The HTTP clients of the services: HTTP/1.1, redirects followed except from https to http,
 * a connect timeout, and the given executor.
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

    static HttpClient newClient(Executor executor, Duration connectTimeout) {
        return HttpClient.newBuilder()
            .version(HttpClient.Version.HTTP_1_1)
            .followRedirects(HttpClient.Redirect.NORMAL)
            .connectTimeout(connectTimeout)
            .executor(executor)
            .build();
    }
}
