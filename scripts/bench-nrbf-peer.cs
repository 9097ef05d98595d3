// Times the peer's BinaryFormatter on one save file: deserialising it, and serialising the
// graph it read.
//   mcs -out:bench-nrbf-peer.exe bench-nrbf-peer.cs
//   mono bench-nrbf-peer.exe FILE [SECONDS]   prints "read_us <mean>" and "write_us <mean>"
//   mono bench-nrbf-peer.exe FILE --serve     for each line "read SECONDS" or "write SECONDS" on
//                                             standard input, prints the mean of that operation
//                                             over that long (microseconds), until the input ends
using System;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

static class BenchPeer {
    static double Time(Action op, double seconds) {
        var watch = Stopwatch.StartNew();
        long runs = 0;
        do {
            op();
            runs++;
        } while (watch.Elapsed.TotalSeconds < seconds);
        return watch.Elapsed.TotalMilliseconds * 1000.0 / runs;
    }

    static int Main(string[] args) {
        if (args.Length < 1) {
            Console.Error.WriteLine("usage: bench-nrbf-peer.exe FILE [SECONDS | --serve]");
            return 2;
        }
        byte[] bytes = File.ReadAllBytes(args[0]);
        object root = new BinaryFormatter().Deserialize(new MemoryStream(bytes));
        Action read = () => new BinaryFormatter().Deserialize(new MemoryStream(bytes));
        Action write = () => new BinaryFormatter().Serialize(new MemoryStream(bytes.Length), root);
        var invariant = CultureInfo.InvariantCulture;
        if (args.Length > 1 && args[1] == "--serve") {
            string line;
            while ((line = Console.ReadLine()) != null) {
                string[] request = line.Split(' ');
                double period = double.Parse(request[1], invariant);
                double us;
                if (request[0] == "read")
                    us = Time(read, period);
                else if (request[0] == "write")
                    us = Time(write, period);
                else {
                    Console.Error.WriteLine("bench-nrbf-peer.exe: unknown request '{0}'",
                                            request[0]);
                    return 2;
                }
                Console.WriteLine(us.ToString("F2", invariant));
                Console.Out.Flush();
            }
            return 0;
        }
        double seconds = args.Length > 1 ? double.Parse(args[1], invariant) : 2.0;
        for (int i = 0; i < 5; i++) {
            read();
            write();
        }  // warm up the JIT
        Console.WriteLine(string.Format(invariant, "read_us {0:F1}", Time(read, seconds)));
        Console.WriteLine(string.Format(invariant, "write_us {0:F1}", Time(write, seconds)));
        return 0;
    }
}
